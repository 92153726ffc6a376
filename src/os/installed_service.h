#pragma once
// The one implementation of an interface that a lower layer calls up into
// (the shell's services), installed by the program's composition root before
// the layer is used. Using it before then is a fault of the program: it stops
// with a message naming who asked.
#include <cstdio>
#include <cstdlib>

namespace os {

template <class Interface>
class InstalledService {
 public:
  // `user` completes "tavrel: USER was used before the shell installed its
  // services".
  constexpr explicit InstalledService(const char* user) : user_(user) {}

  void Install(Interface* implementation) { installed_ = implementation; }  // not owned
  Interface& Get() const {
    if (!installed_) {
      std::fprintf(stderr, "tavrel: %s was used before the shell installed its services\n", user_);
      std::abort();
    }
    return *installed_;
  }

 private:
  const char* user_;
  Interface* installed_ = nullptr;
};

}  // namespace os

#pragma once
// Shared libraries opened by absolute path only: a bare name would let the
// dynamic loader search its paths and pick up a library of the same name
// from elsewhere.
#include <memory>
#include <string>

namespace os {

// The platform's shared-library suffix (".so" on Linux).
extern const char* const kSharedLibrarySuffix;

class DynamicLibrary {
 public:
  // Opens the library at `absolutePath` with all its symbols bound at once
  // and kept local to it. Null (and *error set, when given) when the path is
  // not absolute or the library cannot be loaded.
  static std::unique_ptr<DynamicLibrary> Open(const std::string& absolutePath,
                                              std::string* error = nullptr);
  // Opens a library of the operating system by its versioned name (for
  // example "libcurl.so.4"), found where the dynamic linker finds the
  // libraries a program is linked with. For system libraries that only some
  // commands need, so that the others do not pay for loading them; never
  // for libraries that come from the user (those go through Open).
  static std::unique_ptr<DynamicLibrary> OpenSystem(const std::string& soname,
                                                    std::string* error = nullptr);
  ~DynamicLibrary();  // closes the library
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The address of an exported symbol, looked up by exact name; null when
  // the library does not export it.
  void* Symbol(const char* name) const;
  // Symbol() as a pointer of the function's type; false when it is missing.
  template <typename Function>
  bool Resolve(const char* name, Function& out) const {
    out = reinterpret_cast<Function>(Symbol(name));
    return out != nullptr;
  }
  // Gives up the handle without closing the library (its code stays mapped
  // until the process ends).
  void Leak();

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace os

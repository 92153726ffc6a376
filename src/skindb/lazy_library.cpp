#include "skindb/lazy_library.h"

#include <cstdio>
#include <string>

namespace skindb {

bool OpenLazyLibrary(const LazyLibrary& library,
                     const std::function<bool(const os::DynamicLibrary&)>& bind,
                     const std::function<bool()>& start) {
  std::string error;
  auto opened = os::DynamicLibrary::OpenSystem(library.soname, &error);
  if (!opened) {
    std::fprintf(stderr, "tavrel: error: %s need %s: %s\n", library.purpose, library.soname,
                 error.c_str());
    return false;
  }
  if (!bind(*opened)) {
    std::fprintf(stderr, "tavrel: error: %s lacks the functions %s use\n", library.soname,
                 library.purpose);
    return false;
  }
  if (start && !start()) {
    std::fprintf(stderr, "tavrel: error: %s could not be initialised\n", library.soname);
    return false;
  }
  // The library keeps global state and its objects may be in use on any
  // thread until the process ends: it is never unloaded.
  opened->Leak();
  return true;
}

}  // namespace skindb

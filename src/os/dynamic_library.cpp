/*
 * Wraps a dlopen handle in an object that closes it on destruction. Open and OpenSystem check the
 * form of the name before Load, so a path and a bare library name cannot be confused.
 */
#include "os/dynamic_library.h"

#include <dlfcn.h>

namespace os {

#if defined(__APPLE__)
const char* const kSharedLibrarySuffix = ".dylib";
#else
const char* const kSharedLibrarySuffix = ".so";
#endif

namespace {

// dlopen with every symbol bound at once and kept local to the library;
// null with *error set when it fails.
void* Load(const std::string& name, std::string* error) {
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && error) {
    // dlerror clears its message once read, so the result is kept and tested instead of calling it
    // twice.
    const char* why = dlerror();
    *error = why ? why : "cannot be loaded";
  }
  return handle;
}

}  // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& absolutePath,
                                                     std::string* error) {
  if (absolutePath.empty() || absolutePath.front() != '/') {
    if (error) *error = "not an absolute path: " + absolutePath;
    return nullptr;
  }
  void* handle = Load(absolutePath, error);
  return handle ? std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle)) : nullptr;
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::OpenSystem(const std::string& soname,
                                                           std::string* error) {
  // A name without a slash makes dlopen search the system's library paths; with one it would be
  // opened as a path.
  if (soname.empty() || soname.find('/') != std::string::npos) {
    if (error) *error = "not a library name: " + soname;
    return nullptr;
  }
  void* handle = Load(soname, error);
  return handle ? std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle)) : nullptr;
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_) dlclose(handle_);
}

void* DynamicLibrary::Symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

// With the handle dropped, the destructor skips dlclose and the library stays mapped; Symbol
// returns null from then on.
void DynamicLibrary::Leak() { handle_ = nullptr; }

}  // namespace os

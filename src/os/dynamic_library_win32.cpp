// DLLs loaded the Windows way. A library from the user is opened by its
// absolute path only, and the DLLs it needs are looked for in its own
// folder and the system folder (LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR |
// LOAD_LIBRARY_SEARCH_DEFAULT_DIRS), never in the working folder. System
// libraries are looked for in the system folder only.
#include <windows.h>

#include "os/dynamic_library.h"
#include "os/wide_text.h"

namespace os {

const char* const kSharedLibrarySuffix = ".dll";

namespace {

bool IsAbsoluteWindowsPath(const std::string& path) {
  const bool drive = path.size() >= 3 &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  const bool unc = path.size() >= 3 && path[0] == '\\' && path[1] == '\\';
  return drive || unc;
}

void* Load(const std::string& name, DWORD flags, std::string* error) {
  // No "cannot load" dialog of the system for a broken library.
  const UINT previous = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = ::LoadLibraryExW(Widen(name).c_str(), nullptr, flags);
  const DWORD e = ::GetLastError();
  ::SetErrorMode(previous);
  if (!module && error) *error = name + ": " + WindowsErrorText(e);
  return reinterpret_cast<void*>(module);
}

}  // namespace

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& absolutePath,
                                                     std::string* error) {
  if (!IsAbsoluteWindowsPath(absolutePath)) {
    if (error) *error = "not an absolute path: " + absolutePath;
    return nullptr;
  }
  void* handle = Load(absolutePath,
                      LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS, error);
  return handle ? std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle)) : nullptr;
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::OpenSystem(const std::string& soname,
                                                           std::string* error) {
  if (soname.empty() || soname.find_first_of("\\/:") != std::string::npos) {
    if (error) *error = "not a library name: " + soname;
    return nullptr;
  }
  void* handle = Load(soname, LOAD_LIBRARY_SEARCH_SYSTEM32, error);
  return handle ? std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle)) : nullptr;
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_) ::FreeLibrary(reinterpret_cast<HMODULE>(handle_));
}

void* DynamicLibrary::Symbol(const char* name) const {
  return handle_
             ? reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(handle_), name))
             : nullptr;
}

void DynamicLibrary::Leak() { handle_ = nullptr; }

}  // namespace os

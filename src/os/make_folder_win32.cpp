#include <windows.h>

#include "os/make_folder.h"
#include "os/wide_text.h"

namespace os {

MakeFolderResult MakeFolder(const std::string& path, std::string* error, unsigned /*mode*/) {
  if (::CreateDirectoryW(Widen(path).c_str(), nullptr)) return MakeFolderResult::kMade;
  const DWORD e = ::GetLastError();
  if (e == ERROR_ALREADY_EXISTS) return MakeFolderResult::kTaken;
  if (error) *error = path + ": " + WindowsErrorText(e);
  return MakeFolderResult::kFailed;
}

}  // namespace os

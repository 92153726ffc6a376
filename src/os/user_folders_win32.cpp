// The user's folders on Windows: caches under %LOCALAPPDATA% (they stay on
// this machine), the data the program makes for the user (installed skins)
// under %APPDATA% (it roams with the user's profile). The known-folder API
// answers; the variables are not consulted, as Windows programs do.
#include <shlobj.h>
#include <windows.h>

#include "os/user_folders.h"
#include "os/wide_text.h"

namespace os {

namespace {

std::string KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path)
    folder = Narrow(path);
  ::CoTaskMemFree(path);
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

}  // namespace

std::string UserCacheHome() { return KnownFolder(FOLDERID_LocalAppData); }

std::string UserDataHome() { return KnownFolder(FOLDERID_RoamingAppData); }

// Folders below the user's profile are private to the user by the profile's
// inherited permissions, so each missing step is simply made.
bool MakePrivateFolders(const std::string& folder, std::string* error) {
  std::string path = folder;
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  if (path.empty()) {
    if (error) *error = "no folder was given";
    return false;
  }
  const std::size_t first = path.size() >= 3 && path[1] == ':' ? 3 : 1;
  for (std::size_t end = path.find_first_of("\\/", first);;
       end = path.find_first_of("\\/", end + 1)) {
    const std::string step = path.substr(0, end);
    const std::wstring wide = Widen(step);
    DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        if (error) *error = step + ": " + WindowsErrorText(::GetLastError());
        return false;
      }
      attributes = ::GetFileAttributesW(wide.c_str());
    }
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      if (error) *error = step + ": is not a folder";
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

}  // namespace os

// Windows: a module file must be a regular file that neither Everyone, nor
// Authenticated Users, nor the Users group may write: its access list is
// asked what rights each of those well-known groups has.
#include <windows.h>
// aclapi.h after windows.h: it needs its types.
#include <aclapi.h>

#include "modules/module_library.h"
#include "os/entry_kind.h"
#include "os/wide_text.h"

namespace modules {

namespace {

constexpr ACCESS_MASK kWriteRights =
    FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

bool GroupMayWrite(PACL acl, WELL_KNOWN_SID_TYPE group) {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof sid;
  if (!::CreateWellKnownSid(group, nullptr, sid, &size)) return false;
  TRUSTEEW trustee{};
  ::BuildTrusteeWithSidW(&trustee, sid);
  ACCESS_MASK rights = 0;
  if (::GetEffectiveRightsFromAclW(acl, &trustee, &rights) != ERROR_SUCCESS) return false;
  return (rights & kWriteRights) != 0;
}

}  // namespace

std::string LibraryFileProblem(const std::string& path) {
  const os::EntryKind kind = os::KindOfTarget(path);
  if (kind == os::EntryKind::kMissing) return "cannot be read: it does not exist";
  if (kind != os::EntryKind::kFile) return "is not a regular file";
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring wide = os::Widen(path);
  const DWORD status =
      ::GetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &acl, nullptr, &descriptor);
  if (status != ERROR_SUCCESS) return "cannot be read: " + os::WindowsErrorText(status);
  // No access list at all grants everyone every right.
  const bool everyone = acl == nullptr || GroupMayWrite(acl, WinWorldSid) ||
                        GroupMayWrite(acl, WinAuthenticatedUserSid) ||
                        GroupMayWrite(acl, WinBuiltinUsersSid);
  ::LocalFree(descriptor);
  return everyone ? "is writable by every user" : std::string();
}

}  // namespace modules

/*
 * Remembers one folder per kind of requester and works out where the next requester opens. Choices
 * come in through the Note functions, which drop relative paths and add the separator, and end up
 * in one shared array. RequesterStart tests the remembered folder at each use, since it may have
 * vanished meanwhile, then falls back to the skin's folder and to home.
 */
#include "state/requester_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "os/file_io.h"
#include "state/app_state.h"

namespace state {

namespace {

std::array<std::string, kFolderKinds>& Folders() {
  static std::array<std::string, kFolderKinds> folders;
  return folders;
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != os::kPathSeparator) folder += os::kPathSeparator;
  return folder;
}

}  // namespace

bool IsReadableFolder(const std::string& path) {
  struct stat st {};
  // Listing a folder needs read permission and entering it needs execute permission, so both are
  // asked for.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(path.c_str(), R_OK | X_OK) == 0;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // A relative HOME is passed over, as it would depend on the working folder.
  if (home && home[0] == os::kPathSeparator && IsReadableFolder(home)) return WithSeparator(home);
  return std::string(1, os::kPathSeparator);
}

std::string RequesterStart(FolderKind kind) {
  const std::string& last = LastFolder(kind);
  if (IsReadableFolder(last)) return WithSeparator(last);
  std::string skinFolder = os::FolderOf(App().SkinXmlPath);
  if (!skinFolder.empty() && skinFolder[0] == os::kPathSeparator && IsReadableFolder(skinFolder))
    return skinFolder;
  return HomeFolder();
}

std::string RequesterStart(FolderKind kind, const std::string& fileName) {
  return RequesterStart(kind) + fileName;
}

void NoteChosenFolder(FolderKind kind, const std::string& folder) {
  if (folder.empty() || folder[0] != os::kPathSeparator) return;
  SetLastFolder(kind, WithSeparator(folder));
}

void NoteChosenFile(FolderKind kind, const std::string& file) {
  NoteChosenFolder(kind, os::FolderOf(file));
}

const std::string& LastFolder(FolderKind kind) { return Folders()[static_cast<std::size_t>(kind)]; }

void SetLastFolder(FolderKind kind, const std::string& folder) {
  Folders()[static_cast<std::size_t>(kind)] = folder;
}

}  // namespace state

#pragma once
// The preview service's temporary folders. Each upload gets a folder only
// this user can enter (tavrel-preview-XXXXXX in the temporary root), locked
// (flock) while its upload is worked on, so a server starting later can tell
// a live folder from one a killed server left behind. Folders are removed
// with a walk that holds one descriptor whatever their depth.
#include <string>

namespace skindbserver {

inline constexpr const char* kPreviewFolderPrefix = "tavrel-preview-";

class PreviewFolder {
 public:
  // Makes and locks the folder in `root`; path() is empty when it cannot.
  explicit PreviewFolder(const std::string& root);
  // Removes it with everything in it; says so on stderr when it cannot.
  ~PreviewFolder();
  PreviewFolder(const PreviewFolder&) = delete;
  PreviewFolder& operator=(const PreviewFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int lock_ = -1;
};

// Removes the folder `path` and everything below it, never following a
// link, with one open descriptor at a time; a folder without write or search
// permission of ours is given it first. False with errno's text in *why when
// something stays.
bool RemoveTree(const std::string& path, std::string* why);

// Removes the folders of earlier servers in `root` that no server holds.
void RemoveLeftoverFolders(const std::string& root);

}  // namespace skindbserver

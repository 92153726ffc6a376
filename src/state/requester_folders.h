#pragma once
// Where the file and folder requesters start. Each kind of requester starts
// in the last folder the user chose for it, while that is still a folder
// that can be read; else in the current skin's folder; else in the user's
// home folder. Never in the program's folder or the working folder. The
// chosen folders last for the run only: nothing is kept between runs. Main
// thread only.
#include <string>

namespace state {

enum class FolderKind {
  SkinFolders,  // New Skin, Load Skin, Save Skin As, Export
  Images,       // the tools' image requesters and the skin's bitmaps
  Screenshots,
  Archives,  // ZIP archives of a skin
};
constexpr int kFolderKinds = 4;

// The folder a requester of `kind` starts in, ending with the separator.
std::string RequesterStart(FolderKind kind);
// The start folder joined with a default file name ("screenshot.png").
std::string RequesterStart(FolderKind kind, const std::string& fileName);

// Notes what the user chose in a requester of `kind`: a folder, or a file,
// whose folder is noted. Relative paths and "" are ignored.
void NoteChosenFolder(FolderKind kind, const std::string& folder);
void NoteChosenFile(FolderKind kind, const std::string& file);

// The folder last chosen for `kind` in this run ("" when none);
// SetLastFolder takes it unchecked ("" forgets it).
const std::string& LastFolder(FolderKind kind);
void SetLastFolder(FolderKind kind, const std::string& folder);

// Whether `path` is a folder (after following links) that can be read and
// entered.
bool IsReadableFolder(const std::string& path);
// $HOME, ending with the separator; "/" when it is not set or not a folder.
std::string HomeFolder();

}  // namespace state

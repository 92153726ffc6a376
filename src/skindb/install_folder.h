#pragma once
// Where installed skins go: each into a folder of its own, named for the
// skin, below the user's data folder ($XDG_DATA_HOME/tavrel/skins/) or a
// folder the user chose. An existing folder is never replaced: a name that
// is taken becomes "NAME (2)", "NAME (3)", and so on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skindb {

// Longest folder name made from a skin's name, in bytes, before a " (N)"
// is added; cut at a character's boundary.
inline constexpr std::size_t kMaxSkinFolderNameBytes = 100;

// Tried after the name itself before giving up: " (2)" to " (999)".
inline constexpr int kMaxNumberedTries = 999;
// `parent` + `name` for n == 1, else `parent` + "name (n)".
std::string NumberedFolder(const std::string& parent, const std::string& name, int n);

// $XDG_DATA_HOME/tavrel/skins/ (~/.local/share/tavrel/skins/), ending with
// the separator; empty when the user has no data folder (neither variable
// an absolute path).
std::string DefaultSkinsFolder();

// A skin's catalogue name as one safe folder name: each run of separators
// ("/", "\"), control characters (C0, DEL, C1) and bytes that are not UTF-8
// becomes one space, blanks and dots at the start go (no hidden folder, no
// "." or ".."), blanks at the end go, and the name is cut to
// kMaxSkinFolderNameBytes. A name with nothing left becomes "Skin ID".
std::string SkinFolderName(std::string_view catalogueName, std::int32_t id);

// Makes a new, empty folder `parent` + `name` (parent ends with the
// separator and exists), or, while that is taken by anything (a folder, a
// file, a link), `name (2)`, `name (3)`, ... Returns the folder made, or
// empty with *error saying why (the parent cannot be written, no free name).
std::string MakeFreshFolder(const std::string& parent, const std::string& name,
                            std::string* error = nullptr);

// Unpacking goes into a temporary folder beside the skin's own, named
// ".tavrel-unpack-XXXXXX", which holds an exclusive lock while it is
// filled (a flock; on Windows an open handle that shares no access to the
// folder with a second opener) and is renamed into place when whole: a kill
// leaves no half skin under the skin's name (unpack_folder.cpp).
inline constexpr std::string_view kUnpackPrefix = ".tavrel-unpack-";
// MakeUnpackFolder makes one in `parent` (ending with the separator) and
// returns it with its lock held in *lockFd, or empty with *error saying
// why. ReleaseUnpackFolder gives the lock up (-1: none held).
std::string MakeUnpackFolder(const std::string& parent, int* lockFd, std::string* error = nullptr);
void ReleaseUnpackFolder(int lock);
// Removes the unpack folders a killed install left in `parent`: folders of
// that pattern, the user's own, a few seconds old, whose lock no live
// install holds. Returns how many were removed.
int RemoveStaleUnpackFolders(const std::string& parent);
// Renames the filled unpack folder `temp` to `parent` + `name`, or, while
// that is taken by anything, `name (2)`, `name (3)`, ... (never over what
// is there), and flushes `parent`. Returns the folder's path, or empty with
// *error saying why.
std::string PlaceUnpackedFolder(const std::string& temp, const std::string& parent,
                                const std::string& name, std::string* error = nullptr);

}  // namespace skindb

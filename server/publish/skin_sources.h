#pragma once
// Finding the skins of a skins folder and their categories.
//
// With SKINS_DIR/categories.txt the categories are its sections:
//     [Category name]
//     skin-folder            (a folder relative to SKINS_DIR)
//     other/skin-folder
// A folder may be listed under several categories; "#" starts a comment.
// Without it, every sub-folder of SKINS_DIR that holds skin folders is a
// category named after it, and skin folders directly in SKINS_DIR belong to
// the category "Other".
#include <filesystem>
#include <string>
#include <vector>

namespace skindbserver {

struct SourceSkin {
  std::string folder;                   // relative to SKINS_DIR, "/"-separated, no trailing "/"
  std::vector<std::string> categories;  // names, in the order they were found
};

struct SkinSources {
  std::filesystem::path canonicalRoot;  // SKINS_DIR with its links resolved
  std::vector<std::string> categories;  // names in order
  std::vector<SourceSkin> skins;        // sorted by folder
  std::vector<std::string> problems;    // lines of categories.txt that were left out
};

// False (with *error) when SKINS_DIR is not a readable folder, or when its
// categories.txt is a link out of it (the categories would come from
// elsewhere).
bool FindSkinSources(const std::string& skinsDir, SkinSources* out, std::string* error);

// Where `path` leads once every link on the way is followed, when that is
// outside `root` (a canonical path); empty when it stays inside `root` or
// cannot be resolved (a missing file is reported by whoever reads it).
std::string LinkOutOf(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace skindbserver

#pragma once
// The user's base folders of the XDG base-directory rules: where a program
// keeps its caches and the data it makes for the user. A variable that is
// unset, empty or not an absolute path is ignored, as the rules say, and the
// default below the home folder is used instead.
#include <string>

namespace os {

// $XDG_CACHE_HOME, else $HOME/.cache; empty when neither is an absolute
// path. No separator at the end.
std::string UserCacheHome();
// $XDG_DATA_HOME, else $HOME/.local/share; empty as above.
std::string UserDataHome();

// Makes `folder` and the folders above it that are missing, each new one
// private to the user (0700), as the rules ask for folders made below the
// base folders. False with *error (when given) saying why when a step
// cannot be made or is something other than a folder.
bool MakePrivateFolders(const std::string& folder, std::string* error = nullptr);

}  // namespace os

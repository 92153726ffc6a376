#pragma once
// Saving over an existing file. A save requester asks about the name the
// user chose; when the program then completes the name with an ending
// ("shot" becomes "shot.png"), it asks itself about the completed name.
#include <string>

namespace ui {

// True when nothing but a folder (or nothing at all) is at `path`, or when
// the user agrees to replace what is there.
bool MayReplace(const std::string& path);

}  // namespace ui

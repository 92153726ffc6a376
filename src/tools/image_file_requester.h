#pragma once
// The file requester for BMP, JPEG and PNG files, returning paths relative to
// the skin folder.
#include <string>

#include "state/requester_folders.h"

namespace tools {

// `target` relative to `base` (a folder ending with the separator): a file in
// the folder comes back as its bare name, one in a sibling folder as
// "../sibling/name"; a target whose first character differs from base's
// (or any target when base is empty) comes back unchanged.
std::string RelativePath(const std::string& base, const std::string& target);

// The file a requester's answer names: an absolute answer as it stands, a
// skin-relative one joined to the skin folder (the folder of SkinXmlPath)
// with "." and ".." resolved textually, as RelativePath made them. So a
// file is written or read where the user chose it, whatever the working
// folder is.
std::string SkinFilePath(const std::string& answer);

// Whether `name` ends in ".bmp", ".jpg", ".jpeg" or ".png", in any letter
// case.
bool HasImageEnding(const std::string& name);

// Shows a save or open requester for the allowed types (and "All images"
// when more than one is allowed) and returns the chosen file relative to
// the skin folder, with ".jpeg" shortened to ".jpg". A name with a picture's
// ending keeps it; a name without one gets the selected type's extension
// (the preselected type's when "All images" was selected). "" when
// cancelled or, in open mode, when the file cannot be read. The chosen
// file's folder is noted as the last one of `kind`. In save mode a name
// completed with an ending that names an existing file is asked about ("" when
// the user declines).
std::string ImageFileRequester(const std::string& title, const std::string& defaultFile,
                               bool allowBmp, bool allowJpeg, bool allowPng, bool saveMode,
                               state::FolderKind kind = state::FolderKind::Images);

}  // namespace tools

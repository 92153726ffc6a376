#pragma once
// Where a folder holds its skin, for a dropped folder, an unpacked archive
// and an uploaded preview.
#include <string>

namespace skin {

// The skin.xml at the top of `folder`, or in its one sub-folder (archives
// often hold the skin's folder itself); "" when there is none.
std::string SkinXmlInFolder(const std::string& folder);

}  // namespace skin

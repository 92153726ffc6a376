#pragma once
// Dropping a skin onto the main window loads it as "Load Skin" would: a
// skin folder (its skin.xml), a skin.xml (any *.xml) or a skin's ZIP
// archive. Anything else is refused with a status-bar text.
#include <string>
#include <vector>

namespace app {

void LoadDroppedFiles(const std::vector<std::string>& paths);

// Status-bar texts of a refused drop (field 0; field 1 says why).
inline constexpr const char* kDropRefusedText = "Not loaded:";

}  // namespace app

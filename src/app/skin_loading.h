#pragma once
// The program's skin-loading procedures: they load through the skin layer
// (skin/skin_loading.h, skin/skin_xml.h), which says what happened, and say
// it to the user with the program's messages, question and menu states.
#include <string>

namespace app {

// Reads the skin.xml at `path` (skin::ReadSkinXmlFile) and, when it read,
// shows the skin's identity in the main window's status bar: field 0
// "name version", field 1 the author. True when it read, the flag its
// callers test (several go on whatever it returned); on failure nothing is
// shown here, and *why (when given) says why.
bool ReadSkinXml(const std::string& path, std::string* why = nullptr);
// Field 0 "name version" and field 1 the author of the Skin.
void ShowSkinIdentity();
// skin.xml beside the program if there is one, else the built-in skin.
// `programFolder` ends with the separator.
void LoadStartupSkin(const std::string& programFolder);
void LoadStartupSkin();  // with the running program's folder
// The default skin's values and images. Disables "XML-Editor" and
// "Create Zip-Archive": the built-in skin has no folder.
void LoadBuiltInSkin();
// The five bitmaps the Skin names, from `folder` (ending with the
// separator), with the missing-file message (and the built-in skin) and the
// one-shot 24-bit offer.
void LoadSkinBitmaps(const std::string& folder);

}  // namespace app

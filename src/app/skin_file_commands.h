#pragma once
// The Tools menu commands that create, open, copy and export skins on disk.
#include <string>

namespace app {

void CreateNewSkin();     // "New Skin"
void LoadSkinFromFile();  // "Load Skin"
// "Load Skin"'s question before another skin replaces the loaded one, asked
// when a skin was loaded from a file: true when the user agrees (or there
// is nothing to ask).
bool MayLoadAnotherSkin();
// "Load Skin" after its question and requester: takes `xmlPath` as the
// skin file, with the one-shot 24-bit offer, or falls back to the built-in
// skin with "The XML-Skinfile could not be loaded.".
void LoadChosenSkin(const std::string& xmlPath);
void SaveSkinAs();           // "Save Skin As"
void ExportBuiltInSkin();    // "Export Halvek Skin"
void ExportHelperGraphic();  // "Export Skin Helper Graphic"

// Closes the XML editor, its colour picker and the icon tool, where open.
void CloseToolWindows();
// Enables Tools menu items 2017 to 2027.
void EnableSkinCommands();

}  // namespace app

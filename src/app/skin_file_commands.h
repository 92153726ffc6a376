#pragma once
// The Tools menu commands that create, open, copy and export skins on disk.
namespace app {

void CreateNewSkin();        // "New Skin"
void LoadSkinFromFile();     // "Load Skin"
void SaveSkinAs();           // "Save Skin As"
void ExportBuiltInSkin();    // "Export Halvek Skin"
void ExportHelperGraphic();  // "Export Skin Helper Graphic"

// Closes the XML editor, its colour picker and the icon tool, where open.
void CloseToolWindows();
// Enables Tools menu items 2017 to 2027.
void EnableSkinCommands();

}  // namespace app

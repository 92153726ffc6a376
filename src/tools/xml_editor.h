#pragma once
// The XML skin editor (window 2001): a form over the loaded Skin whose every
// bitmap and colour change shows in the running preview at once; "Save XML"
// writes skin.xml and reloads it. Its child window 2071 picks a bitmap's
// transparent colour from the bitmap itself.
#include <string>
#include <vector>

#include "skin/skin.h"
#include "state/object_ids.h"

namespace tools {

// What ApplyEditorChange changes in the preview.
enum PreviewChange {
  kChangeTopBitmap = 1,
  kChangeBottomBitmap = 2,
  kChangeMenuIconBitmap = 3,
  kChangeCheatIconBitmap = 4,
  kChangeScrollbarBitmap = 5,
  kChangeSelectionColour = 6,
  kChangeMenuIconTransparent = 10,
  kChangeCheatIconTransparent = 11,
  kChangeScrollbarTransparent = 12,
};

// Opens window 2001 filled from the Skin. Nothing happens when it is open.
void OpenSkinEditor();
// Whether the form holds what skin.xml would not: anything "Save XML" would
// write differently from the last read or save.
bool SkinEditorHasUnsavedChanges();
// Asked before window 2001 closes (its close box, the program's end): with
// unsaved changes the user saves, discards or cancels. False keeps the
// editor open (cancelled, or the save did not happen).
bool MayCloseSkinEditor();
// The skin's files changed on disk while window 2001 is open (live reload):
// without unsaved changes the skin is read again and the form shows the new
// skin.xml; with them the form wins over skin.xml (until it is saved) and
// only the bitmaps its fields name are loaded again. Asks nothing; returns
// the names of the loaded bitmaps that are not 24-bit.
std::vector<std::string> ReloadUnderSkinEditor();
// Called by the main event loop for every event while window 2001 exists.
void HandleSkinEditorEvent(int event, int gadget, int menuItem, int window);
// Applies one change to the preview, drawing paused around it. Bitmap kinds
// take the file from the bitmap's field, the others `colour`.
void ApplyEditorChange(int kind, skin::Colour colour);
// Loads the five bitmaps the form's fields name again, silently, drawing
// paused around it; a file that does not decode keeps its old picture.
// Returns the names of those that are not 24-bit.
std::vector<std::string> ReloadFormBitmaps();
// Opens window 2071 over `fileName` (relative to the skin folder, or
// absolute) with `colour` as the tentative transparent colour.
void OpenTransparentColourPicker(const std::string& fileName, skin::Colour colour);

// Short names of the editor's and the picker's numbers (state/object_ids.h)
// for the editor's files and its tests.
namespace editor_ids {
constexpr int kWindow = ids::kSkinEditorWindow;
constexpr int kName = ids::kEditorName, kVersion = ids::kEditorVersion,
              kAuthor = ids::kEditorAuthor;
constexpr int kTopField = ids::kEditorTopField, kTopButton = ids::kEditorTopButton;
constexpr int kBottomField = ids::kEditorBottomField, kBottomButton = ids::kEditorBottomButton;
constexpr int kMenuIconField = ids::kEditorMenuIconField,
              kMenuIconButton = ids::kEditorMenuIconButton, kMenuIconT = ids::kEditorMenuIconT;
constexpr int kCheatIconField = ids::kEditorCheatIconField,
              kCheatIconButton = ids::kEditorCheatIconButton, kCheatIconT = ids::kEditorCheatIconT;
constexpr int kScrollbarField = ids::kEditorScrollbarField,
              kScrollbarButton = ids::kEditorScrollbarButton, kScrollbarT = ids::kEditorScrollbarT;
constexpr int kSave = ids::kEditorSave;
constexpr int kFirstColourField = ids::kEditorButtonColourField;  // even; buttons one above
constexpr int kSelectionField = ids::kEditorSelectionField,
              kSelectionButton = ids::kEditorSelectionButton;
constexpr int kTransparency = ids::kEditorTransparency;
constexpr int kPicker = ids::kTransparentPickerWindow, kPickerImage = ids::kTransparentPickerImage,
              kPickerField = ids::kTransparentPickerField,
              kPickerSwatch = ids::kTransparentPickerSwatch,
              kPickerSave = ids::kTransparentPickerSave;
}  // namespace editor_ids

// The picker's state, shared by the editor's two files.
struct TransparentPickerState {
  int target = 0;  // 1 menu icons, 2 cheat icons, 3 scrollbar
};
TransparentPickerState& ThePickerState();
// Handles the gadget events of window 2071; true when the event was one.
bool HandlePickerGadget(int gadget, int window);
// The skin folder: the folder part of SkinXmlPath.
std::string SkinFolder();
// A field's file name as a path: absolute names as they are, others inside
// the skin folder.
std::string EditorPath(const std::string& name);

}  // namespace tools

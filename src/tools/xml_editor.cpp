// The editor's form, its event handling and "Save XML".
#include "tools/xml_editor.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "os/file_io.h"
#include "os/file_stamp.h"
#include "os/fs_path.h"
#include "platform/status_report.h"
#include "platform/ui.h"
#include "skin/colour_text.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "state/requester_folders.h"
#include "tools/colour_picker.h"
#include "tools/image_file_requester.h"
#include "tools/shell_services.h"

namespace tools {

namespace {

using namespace editor_ids;

struct BitmapRow {
  int y, field, button, kind;
  const char* caption;
  const char* requesterTitle;
  std::string skin::Skin::*name;
};
const BitmapRow kBitmapRows[] = {
    {130, kTopField, kTopButton, kChangeTopBitmap, "Top BG", "Choose Top Background-Image",
     &skin::Skin::topBitmap},
    {160, kBottomField, kBottomButton, kChangeBottomBitmap, "Bottom BG",
     "Choose Bottom Background-Image", &skin::Skin::bottomBitmap},
    {190, kMenuIconField, kMenuIconButton, kChangeMenuIconBitmap, "Menu Icons",
     "Choose Menu-Icons Image", &skin::Skin::menuIconBitmap},
    {220, kCheatIconField, kCheatIconButton, kChangeCheatIconBitmap, "Cheat Icons",
     "Choose Cheat-Icons Image", &skin::Skin::cheatIconBitmap},
    {250, kScrollbarField, kScrollbarButton, kChangeScrollbarBitmap, "Scrollbar",
     "Choose Scrollbar Image", &skin::Skin::scrollbarBitmap},
};

struct TransparentRow {
  int button, field, target;
  std::atomic<skin::Colour> skin::Skin::*colour;
};
const TransparentRow kTransparentRows[] = {
    {kMenuIconT, kMenuIconField, 1, &skin::Skin::menuIconTransparent},
    {kCheatIconT, kCheatIconField, 2, &skin::Skin::cheatIconTransparent},
    {kScrollbarT, kScrollbarField, 3, &skin::Skin::scrollbarTransparent},
};

struct ColourRow {
  int y, field;
  const char* caption;
  std::atomic<skin::Colour> skin::Skin::*colour;
};
// The last row is the selection colour, which rebuilds the selection bars.
const ColourRow kColourRows[] = {
    {30, ids::kEditorButtonColourField, "Button Color", &skin::Skin::buttonFill},
    {60, ids::kEditorWindowFillField, "Window Backgroundcolor", &skin::Skin::windowFill},
    {90, ids::kEditorWindowBorderField, "Window Bordercolor", &skin::Skin::windowBorder},
    {120, ids::kEditorWindowTextField, "Window Textcolor", &skin::Skin::textWindow},
    {150, ids::kEditorStatusTextField, "Statusbar Textcolor", &skin::Skin::textStatus},
    {180, ids::kEditorListTextField, "List Textcolor", &skin::Skin::textList},
    {210, kSelectionField, "Selection Color", &skin::Skin::selectionColour},
};

void SetSkinColour(std::atomic<skin::Colour> skin::Skin::*field, skin::Colour colour) {
  (skin::TheSkin().*field).store(colour, std::memory_order_relaxed);
}

// The editor's own questions come before a file is replaced: "No" is the
// default.
bool Ask(const std::string& text) {
  return ui::MessageBox("Question", text, ui::Icon::Question, ui::Buttons::YesNoDefaultNo) ==
         ui::AnswerYes;
}

void ShowIdentity() {
  const skin::Skin& s = skin::TheSkin();
  ui::SetStatusText(ids::kStatusBar, 0, s.name + " " + s.version);
}

// Whether a bitmap name, as the requester gives it, leaves the skin folder:
// an absolute path, or one through "..".
bool LeavesSkinFolder(const std::string& name) {
  if (name.empty() || name[0] == os::kPathSeparator) return !name.empty();
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = name.find(os::kPathSeparator, begin);
    if (name.compare(begin, end == std::string::npos ? std::string::npos : end - begin, "..") == 0)
      return true;
    if (end == std::string::npos) return false;
    begin = end + 1;
  }
}

// Offers to copy an image chosen outside the skin folder into it, so the
// skin keeps all its files (an archive of it holds only files inside it).
// Returns the name to use: the copy's, the chosen one (the user keeps it
// where it is), or "" when nothing is to change.
std::string TakeIntoSkinFolder(const std::string& chosen) {
  const std::string source = os::Utf8Of(os::FsPath(EditorPath(chosen)).lexically_normal());
  std::string name = os::FileNameOf(source);
  const std::string target = SkinFolder() + name;
  const int answer = ui::MessageBox(
      "Question",
      "The chosen image lies outside the skin folder:\r\n" + source +
          "\r\n\r\nCopy it into the skin folder, so that the skin keeps all its files?\r\n(No "
          "uses it where it is.)",
      ui::Icon::Question, ui::Buttons::YesNoCancelDefaultNo);
  if (answer == ui::AnswerNo) return chosen;
  if (answer != ui::AnswerYes) return {};
  std::vector<std::uint8_t> bytes, there;
  std::string why;
  if (!os::ReadWholeFile(source, bytes, os::kMaxImageFileBytes, &why)) {
    ui::MessageBox("Error", "The image could not be copied into the skin folder.\r\n\r\n" + why,
                   ui::Icon::Error, ui::Buttons::Ok);
    return {};
  }
  // A file of that name in the skin folder is replaced only when the user
  // says so; one with the same bytes is the copy already.
  const bool same = os::ReadWholeFile(target, there, os::kMaxImageFileBytes) && there == bytes;
  if (!same) {
    std::error_code ec;
    if (std::filesystem::symlink_status(os::FsPath(target), ec).type() !=
            std::filesystem::file_type::not_found &&
        !Ask(name + " exists already in the skin folder.\r\nReplace it with the chosen image?"))
      return {};
    if (!os::WriteFileAtomic(target, bytes, &why)) {
      ui::MessageBox("Error", "The image could not be copied into the skin folder.\r\n\r\n" + why,
                     ui::Icon::Error, ui::Buttons::Ok);
      return {};
    }
  }
  return name;
}

void ChooseBitmap(const BitmapRow& row) {
  // The requester opens where the last image was chosen (else in the skin
  // folder) on the bitmap's current file name.
  const std::string current = skin::TheSkin().*row.name;
  std::string chosen = ImageFileRequester(
      row.requesterTitle, state::RequesterStart(state::FolderKind::Images, os::FileNameOf(current)),
      true, true, true, false);
  if (!chosen.empty() && LeavesSkinFolder(chosen)) chosen = TakeIntoSkinFolder(chosen);
  if (chosen.empty()) return;
  ui::SetGadgetText(row.field, chosen);
  ApplyEditorChange(row.kind, 0);
}

void PickRowColour(const ColourRow& row) {
  const bool selection = row.field == kSelectionField;
  const skin::Colour start = skin::ColourFromHex(ui::GadgetText(row.field));
  // The picker writes every candidate colour through the Skin's field, so
  // the preview shows it live; the selection bars are images and are
  // rebuilt once the choice is made.
  std::function<void(skin::Colour)> live;
  if (!selection)
    live = [field = &(skin::TheSkin().*row.colour)](skin::Colour c) {
      field->store(c, std::memory_order_relaxed);
    };
  const skin::Colour result = PickColour(kWindow, start, live);
  if (result < 0) return;
  ui::SetGadgetText(row.field, skin::ColourToHex(result));
  SetSkinColour(row.colour, result);
  if (selection) ApplyEditorChange(kChangeSelectionColour, result);
}

void TypedColour(const ColourRow& row) {
  const std::string text = ui::GadgetText(row.field);
  if (text.size() < 6) return;
  const skin::Colour colour = skin::ColourFromHex(text);
  const std::string shown = skin::ColourToHex(colour);
  if (shown != text) ui::SetGadgetText(row.field, shown);
  if (row.field == kSelectionField)
    ApplyEditorChange(kChangeSelectionColour, colour);
  else
    SetSkinColour(row.colour, colour);
}

// What "Save XML" writes now: the form, and the transparent colours of the
// Skin.
skin::SkinXmlValues FormValues() {
  skin::SkinXmlValues v;
  v.name = ui::GadgetText(kName);
  v.version = ui::GadgetText(kVersion);
  v.author = ui::GadgetText(kAuthor);
  v.topBitmap = ui::GadgetText(kTopField);
  v.bottomBitmap = ui::GadgetText(kBottomField);
  v.menuIconBitmap = ui::GadgetText(kMenuIconField);
  v.cheatIconBitmap = ui::GadgetText(kCheatIconField);
  v.scrollbarBitmap = ui::GadgetText(kScrollbarField);
  v.buttonFill = ui::GadgetText(ids::kEditorButtonColourField);
  v.windowFill = ui::GadgetText(ids::kEditorWindowFillField);
  v.windowBorder = ui::GadgetText(ids::kEditorWindowBorderField);
  v.textWindow = ui::GadgetText(ids::kEditorWindowTextField);
  v.textStatus = ui::GadgetText(ids::kEditorStatusTextField);
  v.textList = ui::GadgetText(ids::kEditorListTextField);
  v.selectionColour = ui::GadgetText(kSelectionField);
  v.selectionTransparency = std::to_string(ui::GadgetState(kTransparency) + 1);
  const skin::Skin& s = skin::TheSkin();
  v.menuIconTransparent = skin::ColourToHex(skin::Get(s.menuIconTransparent));
  v.cheatIconTransparent = skin::ColourToHex(skin::Get(s.cheatIconTransparent));
  v.scrollbarTransparent = skin::ColourToHex(skin::Get(s.scrollbarTransparent));
  return v;
}

// What the editor last read or wrote: the form as it stood then, and the
// skin.xml on disk as it was then.
struct Session {
  std::string saved;  // FormValues() as skin.xml text
  os::FileStamp stamp;
};
Session& TheSession() {
  static Session session;
  return session;
}

void StartSession() {
  TheSession().saved = skin::FormatSkinXml(FormValues());
  TheSession().stamp = os::StampOf(state::App().SkinXmlPath);
}

// Writes the form to skin.xml and reads the skin back from it; false when
// nothing was written.
bool SaveXml() {
  const skin::SkinXmlValues v = FormValues();
  const std::string path = state::App().SkinXmlPath;
  // Someone else's version of the file is replaced only when the user says
  // so. (A file deleted meanwhile holds nothing to lose.)
  const os::FileStamp now = os::StampOf(path);
  if (!path.empty() && now.exists && now != TheSession().stamp &&
      !Ask("The skin.xml was changed on disk since the editor read it.\r\nOverwrite it with the "
           "editor's values?\r\n\r\n" +
           path))
    return false;
  // The file is replaced in one step (a temporary file renamed over it), so
  // a failed save leaves the old skin.xml whole.
  const os::Result<void> written =
      path.empty() ? os::Result<void>(os::Fail("")) : skin::WriteSkinXml(path, v);
  if (!written) {
    const std::string& why = written.why();
    ui::ReportNotSaved("skin.xml not saved:", path);
    ui::MessageBox("Error", "The skin.xml cannot be saved." + (why.empty() ? "" : "\r\n\r\n" + why),
                   ui::Icon::Error, ui::Buttons::Ok);
    return false;
  }
  TheShell().ReloadSkinFrom(path);
  // The watcher will report this write; it is ours and already shown.
  TheShell().NoteOwnSkinWrite();
  StartSession();
  ui::ReportSaved("skin.xml saved:", path);
  return true;
}

}  // namespace

void OpenSkinEditor() {
  if (ui::IsWindow(kWindow)) {
    ui::ActivateWindow(kWindow);
    return;
  }
  const skin::Skin& s = skin::TheSkin();
  if (!ui::OpenWindow(kWindow, {0, 0, 600, 320}, "Vantiro XML Skin Editor",
                      ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowCentred |
                          ui::kWindowKeepsPreviewForeground))
    return;
  ui::AddFrame(kWindow, 0, {10, 10, 280, 80}, "Skin Info");
  ui::AddText(kWindow, 0, {20, 30, 80, 20}, "Name/Version");
  ui::AddTextField(kWindow, kName, {110, 30, 130, 20}, s.name);
  ui::AddTextField(kWindow, kVersion, {240, 30, 40, 20}, s.version);
  ui::AddText(kWindow, 0, {20, 60, 80, 20}, "Author");
  ui::AddTextField(kWindow, kAuthor, {110, 60, 170, 20}, s.author);

  ui::AddFrame(kWindow, 0, {10, 110, 280, 170}, "Bitmaps");
  for (const BitmapRow& row : kBitmapRows) {
    ui::AddText(kWindow, 0, {20, row.y, 70, 20}, row.caption);
    ui::AddTextField(kWindow, row.field, {110, row.y, 120, 20}, s.*row.name, ui::kTextReadOnly);
    const bool sheet = row.kind >= kChangeMenuIconBitmap;
    ui::AddButton(kWindow, row.button, {230, row.y, sheet ? 30 : 50, 20}, sheet ? ".." : "...");
  }
  for (const TransparentRow& row : kTransparentRows)
    ui::AddButton(kWindow, row.button, {260, kBitmapRows[row.target + 1].y, 20, 20}, "T");

  ui::AddFrame(kWindow, 0, {310, 10, 280, 260}, "Colors");
  for (const ColourRow& row : kColourRows) {
    ui::AddText(kWindow, 0, {320, row.y, 130, 20}, row.caption);
    ui::AddTextField(kWindow, row.field, {460, row.y, 80, 20},
                     skin::ColourToHex(skin::Get(s.*row.colour)));
    ui::AddButton(kWindow, row.field + 1, {550, row.y, 30, 20}, "...");
  }
  ui::AddText(kWindow, 0, {320, 240, 130, 20}, "Selection Transparency");
  ui::AddDropDownList(kWindow, kTransparency, {460, 240, 120, 100});
  for (int i = 1; i <= 15; ++i)
    ui::AddListItem(kTransparency,
                    std::to_string(i) + (i == 1    ? " High Transparency"
                                         : i == 15 ? " Low Transparency"
                                                   : ""),
                    i);
  ui::SetGadgetState(kTransparency, skin::Get(s.selectionTransparency) - 1);
  ui::AddButton(kWindow, kSave, {310, 280, 280, 30}, "Save XML");
  StartSession();
}

namespace {

// Shows the Skin in the form, as opening does.
void FillForm() {
  const skin::Skin& s = skin::TheSkin();
  ui::SetGadgetText(kName, s.name);
  ui::SetGadgetText(kVersion, s.version);
  ui::SetGadgetText(kAuthor, s.author);
  for (const BitmapRow& row : kBitmapRows) ui::SetGadgetText(row.field, s.*row.name);
  for (const ColourRow& row : kColourRows)
    ui::SetGadgetText(row.field, skin::ColourToHex(skin::Get(s.*row.colour)));
  ui::SetGadgetState(kTransparency, skin::Get(s.selectionTransparency) - 1);
}

}  // namespace

std::vector<std::string> ReloadUnderSkinEditor() {
  if (!ui::IsWindow(kWindow)) return {};
  if (SkinEditorHasUnsavedChanges()) return ReloadFormBitmaps();
  const std::string path = state::App().SkinXmlPath;
  state::App().SkinBitmapCheck = 0;  // asks nothing
  TheShell().ReloadSkinFrom(path);
  FillForm();
  StartSession();
  // The bitmaps as loaded: the form's names now are the Skin's.
  std::vector<std::string> not24Bit;
  for (const BitmapRow& row : kBitmapRows) {
    const std::string name = ui::GadgetText(row.field);
    if (skin::FileExists(EditorPath(name)) && !skin::IsImage24Bit(EditorPath(name)))
      not24Bit.push_back(name);
  }
  return not24Bit;
}

bool SkinEditorHasUnsavedChanges() {
  return ui::IsWindow(kWindow) && skin::FormatSkinXml(FormValues()) != TheSession().saved;
}

bool MayCloseSkinEditor() {
  if (!SkinEditorHasUnsavedChanges()) return true;
  switch (ui::MessageBox("Question",
                         "The skin has changes that are not saved.\r\nSave them to skin.xml?\r\n"
                         "\r\n" +
                             state::App().SkinXmlPath,
                         ui::Icon::Question, ui::Buttons::SaveDiscardCancel)) {
    case ui::AnswerYes: return SaveXml();
    case ui::AnswerNo: return true;
    default: return false;
  }
}

void HandleSkinEditorEvent(int event, int gadget, int, int window) {
  if (event == ui::kGadget) {
    skin::Skin& s = skin::TheSkin();
    if (gadget == kName) {
      s.name = ui::GadgetText(kName);
      ShowIdentity();
    } else if (gadget == kVersion) {
      s.version = ui::GadgetText(kVersion);
      ShowIdentity();
    } else if (gadget == kAuthor) {
      s.author = ui::GadgetText(kAuthor);
      ui::SetStatusText(ids::kStatusBar, 1, s.author);
    }
    for (const BitmapRow& row : kBitmapRows)
      if (gadget == row.button) ChooseBitmap(row);
    for (const TransparentRow& row : kTransparentRows)
      if (gadget == row.button) {
        ThePickerState().target = row.target;
        OpenTransparentColourPicker(ui::GadgetText(row.field), skin::Get(s.*row.colour));
      }
    for (const ColourRow& row : kColourRows) {
      if (gadget == row.field + 1) PickRowColour(row);
      if (gadget == row.field) TypedColour(row);
    }
    if (gadget == kTransparency) s.selectionTransparency.store(ui::GadgetState(kTransparency) + 1);
    if (gadget == kSave && window == kWindow) SaveXml();
    HandlePickerGadget(gadget, window);
  }
  // Closing the picker discards its tentative colour: the stored one returns.
  if (event == ui::kClose && window == kPicker && ui::IsWindow(kPicker)) {
    ui::CloseWindow(kPicker);
    ui::SetWindowEnabled(kWindow, true);
    const int target = ThePickerState().target;
    const skin::Skin& s = skin::TheSkin();
    if (target >= 1 && target <= 3)
      ApplyEditorChange(kChangeMenuIconTransparent + target - 1,
                        skin::Get(s.*kTransparentRows[target - 1].colour));
  }
  if (!ui::IsWindow(kPicker) && ui::IsWindow(kWindow)) ui::SetWindowEnabled(kWindow, true);
}

}  // namespace tools

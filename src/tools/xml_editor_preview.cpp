// The editor's changes to the running preview. Every change goes through
// the skin loading's own functions (LoadSkinImage, BuildSelectionBars and
// the three transparent-colour setters), between PauseRendering and
// ResumeRendering.
#include <string>
#include <vector>

#include "image/image.h"
#include "os/file_io.h"
#include "platform/ui.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "state/app_state.h"
#include "state/render_pause.h"
#include "tools/xml_editor.h"

namespace tools {

namespace {

struct BitmapKind {
  int field;
  skin::SkinBitmap bitmap;
};

BitmapKind BitmapOf(int kind) {
  using namespace editor_ids;
  switch (kind) {
    case kChangeTopBitmap: return {kTopField, skin::SkinBitmap::Top};
    case kChangeBottomBitmap: return {kBottomField, skin::SkinBitmap::Bottom};
    case kChangeMenuIconBitmap: return {kMenuIconField, skin::SkinBitmap::MenuIcons};
    case kChangeCheatIconBitmap: return {kCheatIconField, skin::SkinBitmap::CheatIcons};
    default: return {kScrollbarField, skin::SkinBitmap::Scrollbar};
  }
}

void ApplyStoredTransparent(skin::SkinBitmap which) {
  const skin::Skin& s = skin::TheSkin();
  switch (which) {
    case skin::SkinBitmap::MenuIcons:
      skin::SetMenuIconTransparent(skin::Get(s.menuIconTransparent));
      break;
    case skin::SkinBitmap::CheatIcons:
      skin::SetCheatIconTransparent(skin::Get(s.cheatIconTransparent));
      break;
    case skin::SkinBitmap::Scrollbar:
      skin::SetScrollbarTransparent(skin::Get(s.scrollbarTransparent));
      break;
    default: break;
  }
}

}  // namespace

std::string SkinFolder() { return os::FolderOf(state::App().SkinXmlPath); }

std::string EditorPath(const std::string& name) {
  if (!name.empty() && name[0] == os::kPathSeparator) return name;
  return SkinFolder() + name;
}

std::vector<std::string> ReloadFormBitmaps() {
  std::vector<std::string> not24Bit;
  state::PauseRendering();
  for (int kind = kChangeTopBitmap; kind <= kChangeScrollbarBitmap; ++kind) {
    const BitmapKind b = BitmapOf(kind);
    const std::string name = ui::GadgetText(b.field);
    const std::string path = EditorPath(name);
    image::Image probe;
    if (!os::FileExists(path) || !image::LoadImageFile(path, probe)) continue;
    if (!skin::LoadSkinImage(b.bitmap, path)) not24Bit.push_back(name);
    ApplyStoredTransparent(b.bitmap);
  }
  state::ResumeRendering();
  return not24Bit;
}

void ApplyEditorChange(int kind, skin::Colour colour) {
  state::PauseRendering();
  std::string loadedPath;
  bool loaded24 = true;
  std::string unreadable;  // why the chosen file does not decode
  if (kind >= kChangeTopBitmap && kind <= kChangeScrollbarBitmap) {
    const BitmapKind b = BitmapOf(kind);
    const std::string path = EditorPath(ui::GadgetText(b.field));
    if (os::FileExists(path)) {
      // A file that opens but does not decode would leave the preview
      // without that bitmap and offer a conversion that cannot work: the
      // old image stays and the user is told instead.
      image::Image probe;
      std::string error;
      if (image::LoadImageFile(path, probe, &error)) {
        loaded24 = skin::LoadSkinImage(b.bitmap, path);
        ApplyStoredTransparent(b.bitmap);
        loadedPath = path;
      } else {
        unreadable = error.empty() ? path : error;
      }
    }
  } else if (kind == kChangeSelectionColour) {
    skin::BuildSelectionBars(colour);
  } else if (kind == kChangeMenuIconTransparent) {
    skin::SetMenuIconTransparent(colour);
  } else if (kind == kChangeCheatIconTransparent) {
    skin::SetCheatIconTransparent(colour);
  } else if (kind == kChangeScrollbarTransparent) {
    skin::SetScrollbarTransparent(colour);
  }
  // The answers come before drawing resumes: a conversion rewrites the file
  // the preview was just loaded from while nothing draws from it.
  if (!unreadable.empty())
    ui::MessageBox("Error", "The selected image cannot be read.\r\n\r\n" + unreadable,
                   ui::Icon::Error, ui::Buttons::Ok);
  std::string why;
  if (!loadedPath.empty() && !loaded24 &&
      ui::MessageBox("Warning",
                     "Your selected Bitmap cannot be loaded on Vantiro.\r\n"
                     "Check, if it is a 24 bit Bitmap.\r\n\r\nConvert to 24 bit Bitmap?",
                     ui::Icon::Question, ui::Buttons::YesNo) == ui::AnswerYes &&
      !skin::ConvertImageTo24Bit(loadedPath, image::kMaxImagePixels, &why))
    ui::MessageBox("Error",
                   "The Bitmap could not be converted." + (why.empty() ? "" : "\r\n\r\n" + why),
                   ui::Icon::Error, ui::Buttons::Ok);
  state::ResumeRendering();
}

}  // namespace tools

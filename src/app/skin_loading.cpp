#include "app/skin_loading.h"

#include "os/file_io.h"
#include "platform/status_report.h"
#include "platform/ui.h"
#include "skin/skin.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "state/render_pause.h"

namespace app {

namespace {

void ShowError(const std::string& text) {
  ui::MessageBox("Error", text, ui::Icon::Error, ui::Buttons::Ok);
}

}  // namespace

void ShowSkinIdentity() {
  const skin::Skin& s = skin::TheSkin();
  ui::SetStatusText(ids::kStatusBar, 0, s.name + " " + s.version);
  ui::SetStatusText(ids::kStatusBar, 1, s.author);
  ui::ForgetStatusNote();  // the skin's texts stand in the bar again
}

bool ReadSkinXml(const std::string& path, std::string* why) {
  const os::Result<void> read = skin::ReadSkinXmlFile(path);
  if (!read) {
    if (why) *why = read.why();
    return false;
  }
  ShowSkinIdentity();
  return true;
}

void LoadBuiltInSkin() {
  state::PauseRendering();
  skin::LoadBuiltInSkinData();
  ShowSkinIdentity();
  state::ResumeRendering();
  ui::SetMenuEnabled(ids::kMenuXmlEditor, false);
  ui::SetMenuEnabled(ids::kMenuCreateZip, false);
}

void LoadSkinBitmaps(const std::string& folder) {
  state::PauseRendering();
  const skin::SkinBitmapsLoad load = skin::LoadSkinBitmapFiles(folder);
  if (!load.missing.empty()) {
    ShowError(skin::MissingBitmapsMessage(folder, load.missing));
    LoadBuiltInSkin();
    return;
  }
  auto& app = state::App();
  if (!load.not24Bit.empty() && app.SkinBitmapCheck.load() == 1 &&
      ui::MessageBox("Warning", skin::Not24BitQuestion(load.not24Bit), ui::Icon::Question,
                     ui::Buttons::YesNo) == ui::AnswerYes) {
    const std::string failed = skin::ConvertBitmapsTo24Bit(load.not24Bit);
    if (!failed.empty()) ShowError(failed);
  }
  skin::ApplyTransparentColours();
  state::ResumeRendering();
  app.SkinBitmapCheck = 0;
}

void LoadStartupSkin(const std::string& programFolder) {
  state::PauseRendering();
  // An unknown program folder ("") has no skin.xml beside it.
  const std::string path = programFolder.empty() ? std::string() : programFolder + "skin.xml";
  if (!path.empty() && skin::FileExists(path)) {
    state::App().SkinXmlPath = path;
    std::string why;
    if (ReadSkinXml(path, &why)) {
      LoadSkinBitmaps(os::FolderOf(path));
    } else {
      ShowError(skin::SkinXmlNotLoadedMessage(why));
      LoadBuiltInSkin();
    }
  } else {
    LoadBuiltInSkin();
  }
  state::ResumeRendering();
}

void LoadStartupSkin() { LoadStartupSkin(os::ProgramFolder()); }

}  // namespace app

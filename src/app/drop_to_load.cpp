#include "app/drop_to_load.h"

#include <sys/stat.h>

#include "app/skin_file_commands.h"
#include "platform/file_io.h"
#include "platform/text_case.h"
#include "platform/ui.h"
#include "state/app_state.h"
#include "state/object_ids.h"

namespace app {

namespace {

void Refuse(const std::string& why) {
  ui::SetStatusText(ids::kStatusBar, 0, kDropRefusedText);
  ui::SetStatusText(ids::kStatusBar, 1, why);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void LoadDroppedFiles(const std::vector<std::string>& paths) {
  if (paths.size() != 1) {
    Refuse("drop one skin at a time");
    return;
  }
  if (state::App().ActiveModule.load() != 0) {
    Refuse("a skin module is active");
    return;
  }
  std::string path = paths.front();
  while (path.size() > 1 && path.back() == platform::kPathSeparator) path.pop_back();
  std::string xml;
  if (IsFolder(path)) {
    xml = path + platform::kPathSeparator + "skin.xml";
    if (!platform::FileExists(xml)) {
      Refuse("the folder holds no skin.xml");
      return;
    }
  } else if (platform::EndsWithLower(path, ".xml") && platform::FileExists(path)) {
    xml = path;
  } else if (platform::EndsWithLower(path, ".zip")) {
    // Unpacking needs the skin database's safe extraction, not built yet.
    Refuse("ZIP archives cannot be unpacked yet");
    return;
  } else {
    Refuse("drop a skin folder, a skin.xml or a skin .zip");
    return;
  }
  // As "Load Skin": a loaded skin file may have unsaved edits.
  if (!state::App().SkinXmlPath.empty() &&
      ui::MessageBox("Question", "Really load another skin?\r\nNot saved Data will be lost!",
                     ui::Icon::Question, ui::Buttons::YesNo) != ui::AnswerYes)
    return;
  LoadChosenSkin(xml);
}

}  // namespace app

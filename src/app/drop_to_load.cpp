#include "app/drop_to_load.h"

#include <filesystem>

#include "app/skin_file_commands.h"
#include "os/entry_kind.h"
#include "os/file_io.h"
#include "os/fs_path.h"
#include "platform/status_report.h"
#include "platform/ui.h"
#include "skin/skin_folder.h"
#include "skindb/install_folder.h"
#include "skindb/zip_archive.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "text/text_case.h"

namespace app {

namespace {

void Refuse(const std::string& why) { ui::ShowStatusNote(kDropRefusedText, why); }

bool IsFolder(const std::string& path) { return os::KindOfTarget(path) == os::EntryKind::kFolder; }

// As "Load Skin": a loaded skin file may have unsaved edits.
bool ConfirmAnotherSkin() {
  return state::App().SkinXmlPath.empty() ||
         ui::MessageBox("Question", "Really load another skin?\r\nNot saved Data will be lost!",
                        ui::Icon::Question, ui::Buttons::YesNo) == ui::AnswerYes;
}

// Unpacks `zip` into a new folder beside it, named after it ("skin.zip" ->
// "skin", or "skin (2)" and so on when that exists: nothing of the user's is
// written over), through a temporary folder renamed into place when whole,
// as an install does. Returns the folder, or "" with *why set.
std::string UnpackBeside(const std::string& zip, std::string* why) {
  std::string parent = os::FolderOf(zip);
  if (parent.empty()) parent = "./";
  const std::string name = os::FileNameOf(zip.substr(0, zip.size() - 4));
  skindb::RemoveStaleUnpackFolders(parent);
  int lock = -1;
  const std::string temp = skindb::MakeUnpackFolder(parent, &lock, why);
  if (temp.empty()) return {};
  std::string folder;
  if (skindb::UnpackArchiveInto(zip, temp, why) == skindb::Unpacked::Done)
    folder = skindb::PlaceUnpackedFolder(temp, parent, name, why);
  std::error_code ec;
  if (folder.empty()) std::filesystem::remove_all(os::FsPath(temp), ec);
  skindb::ReleaseUnpackFolder(lock);
  return folder;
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
  while (path.size() > 1 && path.back() == os::kPathSeparator) path.pop_back();
  std::string xml;
  if (IsFolder(path)) {
    xml = path + os::kPathSeparator + "skin.xml";
    if (!os::FileExists(xml)) {
      Refuse("the folder holds no skin.xml");
      return;
    }
  } else if (text::EndsWithLower(path, ".xml") && os::FileExists(path)) {
    xml = path;
  } else if (text::EndsWithLower(path, ".zip") && os::FileExists(path)) {
    if (!ConfirmAnotherSkin()) return;
    std::string why;
    const std::string folder = UnpackBeside(path, &why);
    if (folder.empty()) {
      Refuse(why.empty() ? "the archive cannot be unpacked" : why);
      return;
    }
    const std::string found = skin::SkinXmlInFolder(folder);
    if (found.empty()) {
      Refuse("the archive holds no skin.xml");
      return;
    }
    LoadChosenSkin(found);
    return;
  } else {
    Refuse("drop a skin folder, a skin.xml or a skin .zip");
    return;
  }
  if (!ConfirmAnotherSkin()) return;
  LoadChosenSkin(xml);
}

}  // namespace app

#include "app/skin_file_commands.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/skin_loading.h"
#include "os/embedded_assets.h"
#include "os/file_io.h"
#include "os/fs_path.h"
#include "os/make_folder.h"
#include "platform/replace_question.h"
#include "platform/status_report.h"
#include "platform/ui.h"
#include "skin/builtin_skins.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "state/requester_folders.h"
#include "text/text_case.h"

namespace app {

namespace {

bool Ask(const char* text) {
  return ui::MessageBox("Question", text, ui::Icon::Question, ui::Buttons::YesNo) == ui::AnswerYes;
}

void ShowError(const std::string& text) {
  ui::MessageBox("Error", text, ui::Icon::Error, ui::Buttons::Ok);
}

// Adds a reason to a list of distinct reasons, one a line.
void AddReason(std::string& reasons, const std::string& reason) {
  if (!reason.empty() && reasons.find(reason) == std::string::npos)
    reasons += (reasons.empty() ? "" : "\r\n") + reason;
}

constexpr const char* kNotSaved = "Some of your files could not be saved.";
constexpr const char* kFilesExist =
    "Some of the Files to save exists already.\r\nReally Save Skin there (overwrite files)?";

// The message for failed writes, with their reasons when there are any.
std::string NotSavedMessage(const std::string& reasons) {
  return reasons.empty() ? std::string(kNotSaved) : std::string(kNotSaved) + "\r\n\r\n" + reasons;
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != os::kPathSeparator) folder += os::kPathSeparator;
  return folder;
}

// Reads the skin.xml at SkinXmlPath and its bitmaps, or falls back to the
// built-in skin with the message when the file does not read. The message
// gives `writeFailure`, why the files were not written, when there is one:
// that is why the file is missing.
void TakeOverSkinFile(const std::string& writeFailure) {
  const std::string& path = state::App().SkinXmlPath;
  std::string why;
  if (ReadSkinXml(path, &why)) {
    LoadSkinBitmaps(os::FolderOf(path));
  } else {
    ShowError(skin::SkinXmlNotLoadedMessage(writeFailure.empty() ? why : writeFailure));
    LoadBuiltInSkin();
  }
}

struct SetFile {
  const char* name;
  skin::BuiltInImage image;
};

// True when none of skin.xml and `files` is in `folder` yet, or the user
// agrees to write over them.
bool MayWriteSet(const std::string& folder, const std::vector<SetFile>& files) {
  bool anyExists = skin::FileExists(folder + "skin.xml");
  for (const SetFile& f : files) anyExists = anyExists || skin::FileExists(folder + f.name);
  // Return keeps the files: "No" is the default.
  return !anyExists || ui::MessageBox("Question", kFilesExist, ui::Icon::Question,
                                      ui::Buttons::YesNoDefaultNo) == ui::AnswerYes;
}

// Returns why files could not be written ("" when all were).
std::string WriteSet(const std::string& folder, std::string_view text,
                     const std::vector<SetFile>& files) {
  std::string reasons, error;
  if (!skin::WriteBuiltInText(folder + "skin.xml", text, &error)) AddReason(reasons, error);
  for (const SetFile& f : files)
    if (!skin::WriteBuiltInBitmap(folder + f.name, f.image, &error)) AddReason(reasons, error);
  return reasons;
}

// A bitmap name of skin.xml as a path inside the skin folder: "." and empty
// parts dropped; "" for a name that climbs out with "..".
std::string SkinRelativeName(const std::string& name) {
  std::string inside;
  std::size_t begin = 0;
  while (begin <= name.size()) {
    std::size_t end = name.find(os::kPathSeparator, begin);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(begin, end - begin);
    if (part == "..") return {};
    if (!part.empty() && part != ".") inside += (inside.empty() ? "" : "/") + part;
    begin = end + 1;
  }
  return inside;
}

// Links followed; false when either is missing. (The C library's stat gives
// no file numbers on Windows, so this goes through std::filesystem.)
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(os::FsPath(a), os::FsPath(b), ec) && !ec;
}

// Makes the folders from `base` (which exists) down to `folder`, each
// flushed into its parent, noting those it made in `made`.
bool MakeFoldersInside(const std::string& base, const std::string& folder,
                       std::vector<std::string>& made, std::string* error) {
  for (std::size_t at = base.size(); at < folder.size();) {
    const std::size_t end = folder.find(os::kPathSeparator, at);
    const std::string path = folder.substr(0, end);
    std::string why;
    const os::MakeFolderResult result = os::MakeFolder(path, &why, 0777);
    if (result == os::MakeFolderResult::kMade) {
      made.push_back(path);
      os::SyncFolder(os::FolderOf(path));
    } else if (result == os::MakeFolderResult::kFailed) {
      // MakeFolder's reason follows the path and ": ".
      if (error)
        *error = "The folder \"" + path + "\" cannot be made: " + why.substr(path.size() + 2) + ".";
      return false;
    }
    at = end == std::string::npos ? folder.size() : end + 1;
  }
  return true;
}

}  // namespace

void CloseToolWindows() {
  for (int window : {ids::kSkinEditorWindow, ids::kTransparentPickerWindow, ids::kIconToolWindow})
    if (ui::IsWindow(window)) ui::CloseWindow(window);
}

void EnableSkinCommands() {
  for (int item = ids::kMenuXmlEditor; item <= ids::kMenuLoadSkin; ++item)
    ui::SetMenuEnabled(item, true);
}

void CreateNewSkin() {
  if (!Ask("Really create new skin?\r\nNot saved Data will be lost!")) return;
  std::string folder = ui::FolderRequester(
      "Select the directory, where to save the Skin:\r\nExisting Skin-Data there will be "
      "overwritten!",
      state::RequesterStart(state::FolderKind::SkinFolders));
  // An empty answer is a cancelled requester. (Any chosen folder is a real
  // one here; the root of the file system is "/".)
  if (folder.empty()) return;
  folder = WithSeparator(folder);
  state::NoteChosenFolder(state::FolderKind::SkinFolders, folder);
  using skin::BuiltInImage;
  const std::vector<SetFile> files = {{"bg_bottom.bmp", BuiltInImage::TemplateBottom},
                                      {"bg_top.bmp", BuiltInImage::TemplateTop},
                                      {"scrollbar.bmp", BuiltInImage::TemplateScrollbar},
                                      {"icons_menu.bmp", BuiltInImage::TemplateMenuIcons},
                                      {"icons_cheat.bmp", BuiltInImage::TemplateCheatIcons}};
  // The requester starts in the last skin's folder, so one Return would
  // write the template over a skin: files already there are replaced only
  // when the user agrees, as Save Skin As and Export ask.
  if (!MayWriteSet(folder, files)) return;
  CloseToolWindows();
  EnableSkinCommands();
  // A file that could not be written is missing, and the load that follows
  // says so, with the reason.
  const std::string unwritten = WriteSet(folder, skin::NewSkinTemplate, files);
  auto& app = state::App();
  app.SkinXmlPath = folder + "skin.xml";
  app.SkinBitmapCheck = 1;
  TakeOverSkinFile(unwritten);
}

bool MayLoadAnotherSkin() {
  return state::App().SkinXmlPath.empty() ||
         Ask("Really load another skin?\r\nNot saved Data will be lost!");
}

void LoadSkinFromFile() {
  if (!MayLoadAnotherSkin()) return;
  const std::string chosen = ui::OpenFileRequester(
      "Select skin.xml File", state::RequesterStart(state::FolderKind::SkinFolders),
      "XML Skin File (*.xml)|*.xml|All Files (*.*)|*.*", 0);
  if (chosen.empty()) return;
  state::NoteChosenFile(state::FolderKind::SkinFolders, chosen);
  LoadChosenSkin(chosen);
}

void LoadChosenSkin(const std::string& xmlPath) {
  auto& app = state::App();
  app.SkinXmlPath = xmlPath;
  app.SkinBitmapCheck = 1;
  std::string why;
  if (ReadSkinXml(xmlPath, &why)) {
    CloseToolWindows();
    EnableSkinCommands();
    LoadSkinBitmaps(os::FolderOf(xmlPath));
  } else {
    ShowError(skin::SkinXmlNotLoadedMessage(why));
    LoadBuiltInSkin();
  }
}

void SaveSkinAs() {
  std::string folder =
      ui::FolderRequester("Select Output Folder:\r\nWarning: Existing Files will be overwritten!",
                          state::RequesterStart(state::FolderKind::SkinFolders));
  if (folder.empty()) return;
  folder = WithSeparator(folder);
  state::NoteChosenFolder(state::FolderKind::SkinFolders, folder);

  const std::string& xml = state::App().SkinXmlPath;
  const skin::Skin& s = skin::TheSkin();
  // Each file with where it goes: the bitmaps under the names skin.xml gives
  // them (subfolders kept, inside the target), skin.xml last of all, so a
  // crash between the renames leaves the old skin.xml with at most some new
  // bitmaps: a skin that still loads.
  struct Copy {
    std::string from, to;
  };
  std::vector<Copy> copies;
  std::string reasons;
  int failed = xml.empty() ? 6 : 0;
  // With the built-in skin there is no file on disk to copy.
  if (!xml.empty()) {
    const std::string from = os::FolderOf(xml);
    for (const std::string* name : {&s.topBitmap, &s.bottomBitmap, &s.menuIconBitmap,
                                    &s.scrollbarBitmap, &s.cheatIconBitmap}) {
      const std::string inside = SkinRelativeName(*name);
      if (inside.empty()) {
        ++failed;
        AddReason(reasons, "\"" + *name +
                               "\" lies outside the skin folder, so it cannot be saved beside "
                               "skin.xml. Choose the bitmap again in the XML editor to copy it "
                               "into the folder.");
        continue;
      }
      bool same = false;
      for (const Copy& c : copies) {
        if (c.to != folder + inside) continue;
        same = true;
        // Two bitmaps may share one file, but two files cannot land on one.
        if (!SameFile(c.from, from + *name)) {
          ++failed;
          AddReason(reasons, "\"" + c.from + "\" and \"" + from + *name +
                                 "\" would both be saved as \"" + folder + inside + "\".");
        }
      }
      if (!same) copies.push_back({from + *name, folder + inside});
    }
    const std::string savedXml = folder + os::FileNameOf(xml);
    for (const Copy& c : copies)
      if (c.to == savedXml) {
        ++failed;
        AddReason(reasons,
                  "The bitmap \"" + c.from + "\" would be saved over \"" + savedXml + "\".");
      }
    copies.push_back({xml, savedXml});
  }
  bool anyExists = false;
  for (const Copy& c : copies) anyExists = anyExists || skin::FileExists(c.to);
  if (failed == 0 && anyExists && !Ask(kFilesExist)) return;

  // All or nothing: every source is read and every target prepared (its new
  // content written to a temporary file beside it) before the first target
  // is replaced, so a file that cannot be read or written leaves the target
  // folder as it was instead of holding half a skin. Reading everything
  // first also keeps the files intact when the skin's own folder is chosen.
  std::vector<std::unique_ptr<os::PreparedWrite>> writes;
  std::vector<std::string> madeFolders;
  for (const Copy& c : copies) {
    if (failed > 0) break;
    std::vector<std::uint8_t> bytes;
    std::string error;
    std::unique_ptr<os::PreparedWrite> write;
    if (os::ReadWholeFile(c.from, bytes, os::kMaxImageFileBytes, &error) &&
        MakeFoldersInside(folder, os::FolderOf(c.to), madeFolders, &error))
      write = os::PreparedWrite::Prepare(c.to, bytes, &error);
    if (write) {
      writes.push_back(std::move(write));
    } else {
      ++failed;
      AddReason(reasons, error);
    }
  }
  if (failed == 0) {
    for (const auto& write : writes) {
      std::string error;
      if (!write->Commit(&error)) ++failed, AddReason(reasons, error);
    }
  } else if (!copies.empty()) {
    AddReason(reasons, "Nothing was written to \"" + folder + "\".");
  }
  writes.clear();  // the temporary files of writes not committed go
  if (failed > 0) {
    // Folders made for a save that wrote nothing go again (empty ones only).
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) {
      std::error_code ec;
      const std::filesystem::path made = os::FsPath(*it);
      if (std::filesystem::symlink_status(made, ec).type() ==
              std::filesystem::file_type::directory &&
          std::filesystem::is_empty(made, ec) && !ec)
        std::filesystem::remove(made, ec);
    }
    ui::ReportNotSaved("Skin not saved:", folder);
    ShowError(NotSavedMessage(reasons));
  } else {
    ui::ReportSaved("Skin saved:", folder + os::FileNameOf(xml));
  }
}

void ExportBuiltInSkin() {
  std::string folder = ui::FolderRequester("Save Halvek Skin to",
                                           state::RequesterStart(state::FolderKind::SkinFolders));
  if (folder.empty()) return;
  state::NoteChosenFolder(state::FolderKind::SkinFolders, folder);
  folder = WithSeparator(folder) + "skin" + os::kPathSeparator;
  using skin::BuiltInImage;
  const std::vector<SetFile> files = {{"bottom_bg.bmp", BuiltInImage::DefaultBottom},
                                      {"top_bg.bmp", BuiltInImage::DefaultTop},
                                      {"scrollbar.bmp", BuiltInImage::DefaultScrollbar},
                                      {"icons_menu.bmp", BuiltInImage::DefaultMenuIcons},
                                      {"icons_cheat.bmp", BuiltInImage::DefaultCheatIcons}};
  if (!MayWriteSet(folder, files)) return;
  std::error_code ec;
  std::filesystem::create_directory(os::FsPath(folder),
                                    ec);  // an existing folder or a failure is not reported
  const std::string reasons = WriteSet(folder, skin::BuiltInDefaultSkin, files);
  if (!reasons.empty()) {
    ui::ReportNotSaved("Halvek Skin not exported:", folder);
    ShowError(NotSavedMessage(reasons));
  } else {
    ui::ReportSaved("Halvek Skin exported:", folder + "skin.xml");
  }
}

void ExportHelperGraphic() {
  std::string name =
      ui::SaveFileRequester("Save Skin Helper Graphic",
                            state::RequesterStart(state::FolderKind::Images, "mainmenugraphic.png"),
                            "PNG (*.png)|*.png", 0);
  if (name.empty()) return;
  state::NoteChosenFile(state::FolderKind::Images, name);
  if (!text::EndsWithLower(name, ".png")) {
    name += ".png";
    if (!ui::MayReplace(name)) return;
  }
  std::string error;
  if (!os::WriteFileAtomic(name, os::EmbeddedAsset(skin::kHelperGraphicAsset), &error)) {
    ui::ReportNotSaved("Skin Helper Graphic not saved:", name);
    ShowError(NotSavedMessage(error));
  } else {
    ui::ReportSaved("Skin Helper Graphic saved:", name);
  }
}

}  // namespace app

#include "skindb/install_skin.h"

#include <filesystem>
#include <system_error>

#include "platform/ui.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "skindb/browser_ids.h"
#include "skindb/browser_state.h"
#include "skindb/cache_folder.h"
#include "skindb/download.h"
#include "skindb/resource_url.h"
#include "skindb/zip_archive.h"
#include "state/app_state.h"
#include "state/object_ids.h"

namespace skindb {

const CatalogueSkin* FindCatalogueSkin(std::int32_t id) {
  for (const CatalogueSkin& skin : TheBrowser().skins)
    if (skin.id == id) return &skin;
  return nullptr;
}

FetchResult FetchSkin(const CatalogueSkin& skin, std::string* skinXml, std::string* error,
                      const std::string& parent) {
  // The catalogue reader keeps only skins whose names are safe; checked
  // again here because this is where the names become paths.
  const std::string folderName = ArchiveFolderName(skin.archiveFile);
  if (!IsBareFileName(skin.archiveFile) || folderName.empty()) {
    if (error) *error = "the archive's name is not a plain file name";
    return FetchResult::DownloadFailed;
  }
  if (!EnsureCacheFolder()) {
    if (error) *error = "the cache folder cannot be created";
    return FetchResult::DownloadFailed;
  }
  const std::string archive = CachedPath(skin.archiveFile);
  if (!IsCached(skin.archiveFile) &&
      DownloadToFile(ResourceUrl("skinzip/" + skin.archiveFile), archive) != 1) {
    if (error) *error = "the download failed";
    return FetchResult::DownloadFailed;
  }
  const std::string folder = (parent.empty() ? CacheFolder() : parent) + folderName;
  std::string why;
  if (!UnpackArchive(archive, folder, &why)) {
    std::error_code ec;
    std::filesystem::remove(archive, ec);
    if (error) *error = why.empty() ? "the archive cannot be read" : why;
    return FetchResult::NoSkinXml;
  }
  const std::string xml = folder + "/skin.xml";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(xml, ec)) {
    if (error) *error = "the archive holds no skin.xml at its top level";
    return FetchResult::NoSkinXml;
  }
  if (skinXml) *skinXml = xml;
  return FetchResult::Ready;
}

void InstallSkin(std::int32_t id) {
  ui::SetStatusText(ids::kSkinDbStatusBar, 0, "Download Skin...");
  // The download blocks the main thread: paint the text now, or it would
  // never be seen.
  ui::RepaintWindow(ids::kSkinDatabaseWindow);
  const CatalogueSkin* skin = FindCatalogueSkin(id);
  if (!skin) {
    ui::SetStatusText(ids::kSkinDbStatusBar, 0, "");
    ui::MessageBox("Error", "Skin not found!", ui::Icon::Error, ui::Buttons::Ok);
    return;
  }
  std::string xml;
  const FetchResult result = FetchSkin(*skin, &xml);
  if (result == FetchResult::DownloadFailed) {
    ui::SetStatusText(ids::kSkinDbStatusBar, 0, "");
    ui::MessageBox("Error", "The Skin could Not be downloaded!", ui::Icon::Error, ui::Buttons::Ok);
    return;
  }
  if (result == FetchResult::Ready) {
    ui::RaiseWindow(ids::kMainWindow);
    state::App().SkinXmlPath = xml;
    if (skin::ReadSkinXml(xml)) skin::LoadSkinBitmaps(xml.substr(0, xml.size() - 8));
  }
  ui::SetStatusText(ids::kSkinDbStatusBar, 0, "");
}

}  // namespace skindb

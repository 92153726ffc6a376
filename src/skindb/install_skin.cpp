#include "skindb/install_skin.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "os/file_io.h"
#include "os/fs_path.h"
#include "os/interrupts.h"
#include "os/user_folders.h"
#include "platform/ui.h"
#include "skindb/browser_messages.h"
#include "skindb/browser_state.h"
#include "skindb/cache_folder.h"
#include "skindb/download.h"
#include "skindb/install_folder.h"
#include "skindb/loader_threads.h"
#include "skindb/resource_url.h"
#include "skindb/shell_services.h"
#include "skindb/window_link.h"
#include "skindb/zip_archive.h"
#include "state/object_ids.h"

namespace skindb {

namespace {

constexpr const char* kDownloadSkin = "Download Skin...";
// The status text follows the download at most this often.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

// The newest counts of a download, handed from the loader to the main
// thread: the loader stores them and posts an update only when none is
// waiting to run; the update reads the newest counts when it runs.
struct ProgressHandOff {
  std::atomic<std::int64_t> done{0}, total{0};
  std::atomic<bool> waiting{false};
};

// On the main thread, once the skin has arrived.
void LoadInstalledSkin(const std::string& xml) {
  ui::RaiseWindow(ids::kMainWindow);
  TheShell().LoadSkinFile(xml);
  // After the load, whose messages come first: where the skin went.
  if (!ui::IsWindow(ids::kSkinDatabaseWindow)) return;
  ui::SetStatusText(ids::kSkinDbStatusBar, 0, kSkinInstalledText);
  ui::SetStatusText(ids::kSkinDbStatusBar, 1, os::FolderOf(xml));
}

// The loader's part of Install skin. Loaders run one at a time, so the
// catalogue lists hold still while it reads them.
void RunInstaller(std::int32_t id, WindowLink link) {
  if (!StillWanted(link)) return;
  const CatalogueSkin* found = FindCatalogueSkin(id);
  if (!found) {
    ShowError(link, "Skin not found!");
    return;
  }
  const CatalogueSkin skin = *found;
  auto handOff = std::make_shared<ProgressHandOff>();
  std::chrono::steady_clock::time_point shown{};
  const DownloadProgress progress = [link, handOff, &shown](std::int64_t done, std::int64_t total) {
    if (!StillWanted(link)) return false;  // the window closed: cancel
    handOff->done.store(done, std::memory_order_relaxed);
    handOff->total.store(total, std::memory_order_relaxed);
    const auto now = std::chrono::steady_clock::now();
    if (done <= 0 || now - shown < kProgressEvery) return true;
    if (handOff->waiting.exchange(true, std::memory_order_acq_rel)) return true;
    shown = now;
    PostToWindow(link, [handOff] {
      handOff->waiting.exchange(false, std::memory_order_acq_rel);
      ui::SetStatusText(ids::kSkinDbStatusBar, 0,
                        DownloadStatusText(handOff->done.load(std::memory_order_relaxed),
                                           handOff->total.load(std::memory_order_relaxed)));
    });
    return true;
  };
  std::string xml, why;
  const FetchResult result = FetchSkin(skin, &xml, &why, {}, progress);
  if (!StillWanted(link)) return;  // closed meanwhile: nothing is loaded or said
  switch (result) {
    case FetchResult::DownloadFailed:
      ShowError(link, "The Skin could Not be downloaded!\r\n\r\n" + why);
      return;
    case FetchResult::NoSkinXml: ShowStatus(link, ""); return;
    case FetchResult::Interrupted: return;  // the program is ending
    case FetchResult::NotWritten:
    case FetchResult::NoFolder:
      ShowError(link, "The Skin could not be installed.\r\n\r\n" + why);
      return;
    case FetchResult::Ready: PostToWindow(link, [xml] { LoadInstalledSkin(xml); }); return;
  }
}

// "12 of 40 KB": both counts in the unit that suits the larger one.
std::string ByteCounts(std::int64_t done, std::int64_t total) {
  const std::int64_t larger = std::max(done, total);
  char text[64];
  if (larger < 1024) {
    if (total > 0)
      std::snprintf(text, sizeof text, "%lld of %lld bytes", static_cast<long long>(done),
                    static_cast<long long>(total));
    else
      std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(done));
  } else if (larger < (1 << 20)) {
    if (total > 0)
      std::snprintf(text, sizeof text, "%lld of %lld KB", static_cast<long long>(done / 1024),
                    static_cast<long long>((total + 1023) / 1024));
    else
      std::snprintf(text, sizeof text, "%lld KB", static_cast<long long>(done / 1024));
  } else {
    constexpr double kMiB = 1 << 20;
    if (total > 0)
      std::snprintf(text, sizeof text, "%.1f of %.1f MB", static_cast<double>(done) / kMiB,
                    static_cast<double>(total) / kMiB);
    else
      std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(done) / kMiB);
  }
  return text;
}

}  // namespace

std::string DownloadStatusText(std::int64_t done, std::int64_t total) {
  if (done <= 0) return kDownloadSkin;
  return std::string(kDownloadSkin) + " " + ByteCounts(done, total);
}

const CatalogueSkin* FindCatalogueSkin(std::int32_t id) {
  for (const CatalogueSkin& skin : TheBrowser().skins)
    if (skin.id == id) return &skin;
  return nullptr;
}

FetchResult FetchSkin(const CatalogueSkin& skin, std::string* skinXml, std::string* error,
                      const std::string& parent, const DownloadProgress& progress) {
  // The catalogue reader keeps only skins whose names are safe; checked
  // again here because this is where the names become paths.
  if (!IsBareFileName(skin.archiveFile)) {
    if (error) *error = "the archive's name is not a plain file name";
    return FetchResult::DownloadFailed;
  }
  if (!EnsureCacheFolder()) {
    if (error) *error = "The cache folder \"" + CacheFolder() + "\" cannot be created.";
    return FetchResult::DownloadFailed;
  }
  const std::string archive = CachedPath(skin.archiveFile);
  std::string failure;
  // SIGINT or SIGTERM cancel the download as a closed window does.
  const DownloadProgress watched = [&progress](std::int64_t done, std::int64_t total) {
    return !os::Interrupted() && (!progress || progress(done, total));
  };
  if (!IsCached(skin.archiveFile) &&
      DownloadToFile(ResourceUrl("skinzip/" + skin.archiveFile), archive, watched, &failure) != 1) {
    if (error) *error = (os::Interrupted() ? os::InterruptText() : failure) + ".";
    return os::Interrupted() ? FetchResult::Interrupted : FetchResult::DownloadFailed;
  }
  std::string folder = parent.empty() ? DefaultSkinsFolder() : parent;
  std::string why;
  if (folder.empty()) {
    if (error) *error = "there is no folder for skins: neither XDG_DATA_HOME nor HOME is set";
    return FetchResult::NoFolder;
  }
  if (!os::MakePrivateFolders(folder, &why)) {
    if (error) *error = why;
    return FetchResult::NoFolder;
  }
  RemoveStaleUnpackFolders(folder);
  int lock = -1;
  const std::string temp = MakeUnpackFolder(folder, &lock, &why);
  if (temp.empty()) {
    if (error) *error = why;
    return FetchResult::NoFolder;
  }
  // The temporary folder goes however this ends, unless it was placed.
  struct Unplaced {
    std::string path;
    int lock;
    ~Unplaced() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(os::FsPath(path), ec);
      ReleaseUnpackFolder(lock);
    }
  } unplaced{temp, lock};
  std::error_code ec;
  switch (UnpackArchiveInto(archive, temp, &why)) {
    case Unpacked::Done: break;
    case Unpacked::WriteFailed:
      if (error) *error = why;
      return FetchResult::NotWritten;
    case Unpacked::Interrupted:
      if (error) *error = why;
      return FetchResult::Interrupted;
    case Unpacked::BadArchive:
    case Unpacked::BadDestination:
      std::filesystem::remove(os::FsPath(archive), ec);
      if (error) *error = why.empty() ? "the archive cannot be read" : why;
      return FetchResult::NoSkinXml;
  }
  if (!std::filesystem::is_regular_file(os::FsPath(temp + os::kPathSeparator + "skin.xml"), ec)) {
    if (error) *error = "the archive holds no skin.xml at its top level";
    return FetchResult::NoSkinXml;
  }
  const std::string placed =
      PlaceUnpackedFolder(temp, folder, SkinFolderName(ShownName(skin.name), skin.id), &why);
  if (placed.empty()) {
    if (error) *error = why;
    return FetchResult::NoFolder;
  }
  unplaced.path.clear();
  if (skinXml) *skinXml = placed + os::kPathSeparator + "skin.xml";
  return FetchResult::Ready;
}

void InstallSkin(std::int32_t id) {
  if (!TheShell().MayReplaceLoadedSkin()) return;
  ui::SetStatusText(ids::kSkinDbStatusBar, 0, kDownloadSkin);
  ui::SetStatusText(ids::kSkinDbStatusBar, 1, "");
  const WindowLink link = OpenWindowLink();
  StartLoader([id, link] { RunInstaller(id, link); });
}

}  // namespace skindb

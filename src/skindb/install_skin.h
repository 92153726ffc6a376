#pragma once
// Installing a skin of the catalogue: its archive downloaded once into the
// cache, unpacked into a new folder named for the skin below the user's
// skins folder (install_folder.h), and loaded.
#include <cstdint>
#include <string>

#include "skindb/catalogue.h"
#include "skindb/download.h"

namespace skindb {

enum class FetchResult {
  Ready,           // *skinXml names the unpacked skin.xml
  DownloadFailed,  // the archive could not be downloaded (or the download was cancelled)
  NoSkinXml,       // the archive cannot be read, or has no skin.xml at its top level
  NoFolder,        // no folder could be made for the skin
  NotWritten,   // a file could not be written (*error names it and why); the archive stays cached
  Interrupted,  // SIGINT or SIGTERM came (os::CatchInterrupts): nothing was installed
};

// Takes the skin's archive from the cache or downloads it there, and
// unpacks it into a new folder `parent` + SkinFolderName (DefaultSkinsFolder
// when `parent` is empty; ending with the separator; made with the folders
// above it when missing), "NAME (2)" and so on when the name is taken. It is
// unpacked into a temporary folder beside (install_folder.h) that is renamed
// to that name only when whole, so a failure or a kill leaves no folder
// under the skin's name; leftovers of killed installs go at the next one.
// An archive that cannot be read is removed from the cache, so the next try
// downloads it again; one that could not be unpacked for want of room stays. The same for the
// browser and `tavrel skins install`. `progress` sees the archive's download and may cancel it;
// nothing is unpacked then.
FetchResult FetchSkin(const CatalogueSkin& skin, std::string* skinXml, std::string* error = nullptr,
                      const std::string& parent = {}, const DownloadProgress& progress = {});

// The catalogue entry with that id, or null.
const CatalogueSkin* FindCatalogueSkin(std::int32_t id);

// The status text while an archive downloads: "Download Skin..." and, once
// bytes arrive, how many of how many (the total when the server sent it).
std::string DownloadStatusText(std::int64_t done, std::int64_t total);

// What the status bar says once a skin is installed: "Skin installed:" and
// the folder.
inline constexpr const char* kSkinInstalledText = "Skin installed:";

// Install skin (id), from the window: asks first, as "Load Skin" does,
// whether the skin now loaded may be replaced; then shows "Download
// Skin..." and hands the download and the unpacking to the loader thread,
// so the program goes on drawing and answering meanwhile; the status text
// follows the download. The skin is taken over on the main thread when it
// has arrived, as "Load Skin" takes a chosen file (the main window brought
// to the front), and the status bar says where it went. Closing the window
// meanwhile cancels the download: no file under the archive's name, no
// skin folder, nothing loaded.
void InstallSkin(std::int32_t id);

}  // namespace skindb

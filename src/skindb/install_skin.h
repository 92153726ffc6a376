#pragma once
// Installing a skin of the catalogue: its archive downloaded once into the
// cache, unpacked into a folder of its own there, and loaded.
#include <cstdint>
#include <string>

#include "skindb/catalogue.h"
#include "skindb/download.h"

namespace skindb {

enum class FetchResult {
  Ready,           // *skinXml names the unpacked skin.xml
  DownloadFailed,  // the archive could not be downloaded (or the download was cancelled)
  NoSkinXml,       // unpacked, but no skin.xml at the archive's top level
};

// Takes the skin's archive from the cache or downloads it there, and
// unpacks it into `parent` (the cache folder when empty; ending with the
// separator) + the archive's name without ".zip". An archive that cannot be
// read is removed from the cache, so the next try downloads it again. The
// same for the browser and `tavrel skins install`. `progress` sees the
// archive's download and may cancel it; nothing is unpacked then.
FetchResult FetchSkin(const CatalogueSkin& skin, std::string* skinXml, std::string* error = nullptr,
                      const std::string& parent = {}, const DownloadProgress& progress = {});

// The catalogue entry with that id, or null.
const CatalogueSkin* FindCatalogueSkin(std::int32_t id);

// The status text while an archive downloads: "Download Skin..." and, once
// bytes arrive, how many of how many (the total when the server sent it).
std::string DownloadStatusText(std::int64_t done, std::int64_t total);

// Install skin (id), from the window: shows "Download Skin..." and hands
// the download and the unpacking to the loader thread, so the program goes
// on drawing and answering meanwhile; the status text follows the
// download. The skin is loaded as the current one on the main thread when
// it has arrived (the main window brought to the front). Closing the window
// meanwhile cancels the download: no file under the archive's name, no
// skin folder, nothing loaded.
void InstallSkin(std::int32_t id);

}  // namespace skindb

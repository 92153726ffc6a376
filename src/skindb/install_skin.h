#pragma once
// Installing a skin of the catalogue: its archive downloaded once into the
// cache, unpacked into a folder of its own there, and loaded.
#include <cstdint>
#include <string>

#include "skindb/catalogue.h"

namespace skindb {

enum class FetchResult {
  Ready,           // *skinXml names the unpacked skin.xml
  DownloadFailed,  // the archive could not be downloaded
  NoSkinXml,       // unpacked, but no skin.xml at the archive's top level
};

// Takes the skin's archive from the cache or downloads it there, and
// unpacks it into `parent` (the cache folder when empty; ending with the
// separator) + the archive's name without ".zip". An archive that cannot be
// read is removed from the cache, so the next try downloads it again. The
// same for the browser and `tavrel skins install`.
FetchResult FetchSkin(const CatalogueSkin& skin, std::string* skinXml, std::string* error = nullptr,
                      const std::string& parent = {});

// The catalogue entry with that id, or null.
const CatalogueSkin* FindCatalogueSkin(std::int32_t id);

// Install skin (id), on the main thread: the status text, the error
// messages,
// and the skin loaded as the current one (the main window brought to the
// front). Blocks for the download and the unpacking.
void InstallSkin(std::int32_t id);

}  // namespace skindb

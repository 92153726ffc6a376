// The skin-database catalogue: Windows-1252 normalisation, the ampersand
// repair and the positional parse, on arbitrary bytes. Whatever is read,
// every kept skin's file names must stay inside the cache folder and every
// name must be bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "skindb/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto catalogue = skindb::ParseCatalogue(skindb::NormaliseCatalogue({data, size}));
  if (!catalogue) return 0;
  for (const skindb::CatalogueCategory& c : catalogue->categories)
    if (c.name.size() > skindb::kMaxNameBytes) std::abort();
  for (const skindb::CatalogueSkin& s : catalogue->skins) {
    if (s.name.size() > skindb::kMaxNameBytes) std::abort();
    if (!skindb::IsBareFileName(s.screenshotFile) || !skindb::IsBareFileName(s.archiveFile) ||
        skindb::ArchiveFolderName(s.archiveFile).empty())
      std::abort();
  }
  return 0;
}

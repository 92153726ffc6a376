#pragma once
// The skin-database catalogue: its two lists, and reading the catalogue file.
//
// The file is read as the server writes it: lines in Windows-1252, raw
// ampersands allowed. Elements are found by position, except the root
// "skindb" and its children "categories" and "skins", which are found by
// name. Everything in it came over the network: texts are cut to a bounded
// length, and a skin whose file names could leave the cache folder is left
// out, as is a skin or category whose name holds a control character.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/input_limits.h"
#include "os/result.h"
#include "skin/xml_text_repair.h"

namespace skindb {

struct CatalogueCategory {
  std::int32_t id = 0;
  std::string name;  // as parsed; ShownName() gives the text to show
};

struct CatalogueSkin {
  std::int32_t id = 0;
  std::string name;
  std::string categories;      // "2,12" or "2,12,"
  std::string screenshotFile;  // "scs", a bare file name
  std::string archiveFile;     // "zip", a bare file name
};

struct Catalogue {
  std::int32_t date = 0;  // the root's "dt"
  std::vector<CatalogueCategory> categories;
  std::vector<CatalogueSkin> skins;
  int skinsLeftOut = 0;  // skins refused for their file names
};

// Largest catalogue file that is read at all; longest name kept from it.
using os::kMaxCatalogueBytes;
inline constexpr std::size_t kMaxNameBytes = os::kMaxCatalogueNameBytes;

// The catalogue's normalised text: lines read as Windows-1252, joined with
// CR LF, ampersands repaired; UTF-8.
std::string NormaliseCatalogue(std::span<const std::uint8_t> bytes);

// Parses a normalised catalogue. Fails when the text is not well-formed or
// its root is not "skindb", saying which: empty, the parser's line and
// reason, or the wrong root.
os::Result<Catalogue> ParseCatalogue(std::string_view normalised);

// The file names a catalogue may give for the cache folder: not empty, no
// separator of any platform, not "." or "..", no control character (C0,
// DEL or C1), at most
// 255 bytes, and not one of the cache's own catalogue files.
bool IsBareFileName(std::string_view name);

// The folder an archive is unpacked into: the archive's name with every
// ".zip" removed. Empty when that is no bare file name ("...zip" would
// give "..").
std::string ArchiveFolderName(std::string_view archiveFile);

// A catalogue name as the window shows it: every "&amp;" left after parsing
// becomes "&", and each control character (C0, DEL, C1) a blank, so a name
// holding one is listed rather than dropped.
std::string ShownName(std::string_view name);
// The same name as the command line prints it: "&amp;" as "&", control
// characters escaped (text/terminal_text.h).
std::string PrintedName(std::string_view name);

// The catalogue's numbers are read as skin.xml's are.
using skin::DecimalValue;

}  // namespace skindb

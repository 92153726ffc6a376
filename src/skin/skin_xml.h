#pragma once
// skin.xml: reading it into the Skin and writing it in the fixed six-line
// layout.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "os/result.h"
#include "skin/skin.h"

namespace skin {

// One text per value of the file, already formatted: colours as ColourToHex
// gives them, the transparency as decimal digits.
struct SkinXmlValues {
  std::string name, author, version;
  std::string topBitmap, bottomBitmap, menuIconBitmap, scrollbarBitmap, cheatIconBitmap;
  std::string menuIconTransparent, scrollbarTransparent, cheatIconTransparent;
  std::string windowFill, buttonFill, windowBorder, textList, textWindow, textStatus;
  std::string selectionColour, selectionTransparency;
};

// The values of a parsed skin.xml, converted as the Skin stores them.
struct ParsedSkin {
  std::string name, author, version;
  std::string topBitmap, bottomBitmap, menuIconBitmap, scrollbarBitmap, cheatIconBitmap;
  Colour menuIconTransparent = 0, scrollbarTransparent = 0, cheatIconTransparent = 0;
  Colour windowFill = 0, windowBorder = 0, buttonFill = 0;
  Colour textWindow = 0, textList = 0, textStatus = 0, selectionColour = 0;
  std::int32_t selectionTransparency = 0;
};

// The whole file text: six lines, each ended by CR LF. Values are inserted
// verbatim (nothing escaped; a raw "&" is repaired when the file is read).
std::string FormatSkinXml(const SkinXmlValues& values);

// Writes FormatSkinXml(values) as UTF-8, replacing `path` atomically
// (mode, owner and links kept; a read-only file refused). Fails, saying
// why, when the file cannot be written.
os::Result<void> WriteSkinXml(const std::string& path, const SkinXmlValues& values);

// Parses the bytes of a skin.xml: line ends normalised to CR LF, bytes that
// are not UTF-8 taken as Windows-1252, every "&amp;" turned into "&" and then
// every "&" into "&amp;", and the result parsed with Expat. Empty input or a
// document that is not well-formed fails, saying why: "the file is empty",
// or the line and column (in characters, as an editor counts them in the
// file) and the parser's reason ("line 3, column 14: mismatched tag").
// Missing elements and attributes give empty texts and 0.
os::Result<ParsedSkin> ParseSkinXml(std::span<const std::uint8_t> bytes);
// The same parse, giving each value's text as it stands in the file
// (attribute values as the parser decoded them), for the skin checker.
os::Result<SkinXmlValues> ParseSkinXmlValues(std::span<const std::uint8_t> bytes);
// The transparency text as ParseSkinXml converts it.
std::int32_t ParseTransparencyLevel(std::string_view text);

// Stores a parsed skin into TheSkin().
void StoreSkin(const ParsedSkin& parsed);

// Reads the skin.xml at `path` into TheSkin() (app::ReadSkinXml also shows
// the skin's identity). On failure (cannot be read, not a regular file,
// larger than 16 MiB, empty, not well-formed) changes nothing and says why,
// naming the file and the reason: a missing folder, a folder without
// skin.xml, the system's reason for a file that cannot be read, the place
// and reason of a parse error.
os::Result<void> ReadSkinXmlFile(const std::string& path);
// The same for a text in memory (the built-in skins).
os::Result<void> ReadSkinXmlText(std::span<const std::uint8_t> bytes);
// Why `path`, which does not exist, is missing: its folder does not exist,
// the folder holds no skin.xml (for a path ending in "skin.xml"), or the
// file itself does not exist.
std::string MissingFileReason(const std::string& path);

}  // namespace skin

#include "skin/skin_check.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "image/image.h"
#include "os/entry_kind.h"
#include "os/file_io.h"
#include "os/file_stamp.h"
#include "os/fs_path.h"
#include "skin/colour_text.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"

namespace skin {

namespace {

namespace fs = std::filesystem;
using Severity = CheckFinding::Severity;

struct Checker {
  CheckResult result;
  void Error(const std::string& file, std::string message) {
    result.findings.push_back({Severity::Error, file, std::move(message)});
  }
  void Warning(const std::string& file, std::string message) {
    result.findings.push_back({Severity::Warning, file, std::move(message)});
  }
};

std::string SizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

// Six hexadecimal digits once the reader's trimming of spaces is done.
bool IsSixHexDigits(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Stricter than ColourFromHex, which reads any text; the callers use this to warn about
  // malformed colours and to skip checks that need a well-formed one.
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// Why a conversion must not rewrite the file at `path` (named `name` inside
// `folder`), or empty when it may: only a file whose name stays in the skin
// folder and whose real place, every link followed, is inside the folder's
// real place is written.
std::string WhyNotConvertible(const std::string& folder, const std::string& name,
                              const std::string& path) {
  if (LeavesFolder(name)) return "its name leaves the skin folder";
  std::error_code ec;
  const fs::path base = fs::canonical(os::FsPath(folder.empty() ? "." : folder), ec);
  if (ec) return "the skin folder cannot be resolved";
  const fs::path real = fs::canonical(os::FsPath(path), ec);
  if (ec) return "its real place cannot be resolved";
  const fs::path inside = real.lexically_relative(base);
  if (inside.empty() || *inside.begin() == "..")
    return "it leads to " + os::Utf8Of(real) + ", outside the skin folder";
  return {};
}

struct Piece {
  const char* name;
  image::Rect rect;
};

std::vector<Piece> PiecesOf(SkinBitmap which) {
  switch (which) {
    case SkinBitmap::MenuIcons: {
      // Slot 0 is a filler so that the index matches the icon numbers, which start at 1.
      static const char* lit[] = {"", "highlighted icon 1", "highlighted icon 2",
                                  "highlighted icon 3"};
      static const char* plain[] = {"", "normal icon 1", "normal icon 2", "normal icon 3"};
      std::vector<Piece> out;
      for (int i = 1; i <= 3; ++i) {
        out.push_back({lit[i], MenuIconLitRect(i)});
        out.push_back({plain[i], MenuIconPlainRect(i)});
      }
      return out;
    }
    case SkinBitmap::CheatIcons: {
      static const char* names[] = {"",
                                    "cheat icon 1",
                                    "cheat icon 2",
                                    "cheat icon 3",
                                    "cheat icon 4",
                                    "cheat icon 5",
                                    "cheat icon 6"};
      std::vector<Piece> out;
      for (int i = 1; i <= 6; ++i) out.push_back({names[i], CheatIconRect(i)});
      return out;
    }
    case SkinBitmap::Scrollbar:
      return {{"scrollbar thumb", kScrollThumbRect}, {"scrollbar track", kScrollTrackRect}};
    // The backgrounds have no pieces; SizeConsequence deals with them before it asks.
    default: return {};
  }
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// What a bitmap of the wrong size does on screen.
std::string SizeConsequence(SkinBitmap which, int w, int h) {
  const BitmapSize want = ExpectedSize(which);
  if (which == SkinBitmap::Top || which == SkinBitmap::Bottom) {
    if (w >= want.width && h >= want.height) return "only its top-left 256 x 192 pixels are shown";
    // With 256 x 192 expected, a 200 x 300 picture covers 200 x 192.
    return "the screen is covered only up to " +
           SizeText(std::min(w, want.width), std::min(h, want.height));
  }
  std::vector<std::string> cut, empty;
  for (const Piece& p : PiecesOf(which)) {
    // The part of the piece that lies inside the picture: for a piece at x = 32, 32 wide, a width
    // of 40 leaves 8, and a width of 20 leaves 0 instead of -12.
    const int visibleW = std::clamp(w - p.rect.x, 0, p.rect.width);
    const int visibleH = std::clamp(h - p.rect.y, 0, p.rect.height);
    if (visibleW == 0 || visibleH == 0)
      empty.push_back(p.name);
    else if (visibleW < p.rect.width || visibleH < p.rect.height)
      cut.push_back(p.name);
  }
  std::string out;
  if (!cut.empty()) out = "cut: " + JoinNames(cut);
  if (!empty.empty()) out += (out.empty() ? "" : "; ") + std::string("empty: ") + JoinNames(empty);
  if (out.empty()) out = "the pieces are complete; the rest of the sheet is not used";
  return out;
}

// A colour as the loader reads it, as 0xRRGGBB, or nothing when its pieces
// spill out of 0..255 (a malformed text, reported on its own).
std::optional<std::uint32_t> AsRgb(Colour c) {
  if (c < 0 || c > 0xFFFFFF) return std::nullopt;
  const auto u = static_cast<std::uint32_t>(c);
  // Swaps red and blue, as a Colour has red in its low byte: 255 becomes 0xFF0000.
  return ((u & 255u) << 16) | (u & 0xFF00u) | ((u >> 16) & 255u);
}

struct BitmapEntry {
  SkinBitmap which;
  const char* element;
  // Member pointers let one loop read the right texts of any SkinXmlValues for each bitmap.
  std::string SkinXmlValues::*file;
  std::string SkinXmlValues::*transparent;  // null for the backgrounds
};

// Loading order, as the program checks and loads them.
const BitmapEntry kBitmaps[] = {
    {SkinBitmap::Top, "top-bitmap", &SkinXmlValues::topBitmap, nullptr},
    {SkinBitmap::Bottom, "bottom-bitmap", &SkinXmlValues::bottomBitmap, nullptr},
    {SkinBitmap::MenuIcons, "menu-icon-bitmap", &SkinXmlValues::menuIconBitmap,
     &SkinXmlValues::menuIconTransparent},
    {SkinBitmap::CheatIcons, "cheat-icon-bitmap", &SkinXmlValues::cheatIconBitmap,
     &SkinXmlValues::cheatIconTransparent},
    {SkinBitmap::Scrollbar, "scrollbar-bitmap", &SkinXmlValues::scrollbarBitmap,
     &SkinXmlValues::scrollbarTransparent},
};

// Reports warnings only, since every text here still yields some value when it is read.
void CheckValues(Checker& c, const std::string& xml, const SkinXmlValues& v) {
  struct ColourText {
    const char* what;
    const std::string& text;
  };
  const ColourText colours[] = {
      {"menu-icon-bitmap transparent-colour", v.menuIconTransparent},
      {"scrollbar-bitmap transparent-colour", v.scrollbarTransparent},
      {"cheat-icon-bitmap transparent-colour", v.cheatIconTransparent},
      {"window-fill colour", v.windowFill},
      {"button-fill colour", v.buttonFill},
      {"window-border colour", v.windowBorder},
      {"text-list colour", v.textList},
      {"text-window colour", v.textWindow},
      {"text-status colour", v.textStatus},
      {"selection colour", v.selectionColour},
  };
  for (const ColourText& ct : colours)
    if (!IsSixHexDigits(ct.text))
      c.Warning(xml, std::string(ct.what) + " \"" + ct.text +
                         "\" is not six hexadecimal digits (read as " +
                         ColourToHex(ColourFromHex(ct.text)) + ")");

  for (const BitmapEntry& b : kBitmaps) {
    // A malformed colour has been reported above, and the backgrounds have none.
    if (!b.transparent || !IsSixHexDigits(v.*b.transparent)) continue;
    const Colour colour = ColourFromHex(v.*b.transparent);
    const auto u = static_cast<unsigned>(colour);
    // Each channel is reduced on its own and put back in place; if the result differs, pixels of
    // this colour no longer match the transparent colour.
    const auto reduced = static_cast<Colour>(Reduce16(u & 255u) | (Reduce16((u >> 8) & 255u) << 8) |
                                             (Reduce16((u >> 16) & 255u) << 16));
    if (reduced != colour)
      c.Warning(xml, std::string(b.element) + " transparent colour " + ColourToHex(colour) +
                         " stops working with 16-bit colours: its pixels become " +
                         ColourToHex(reduced));
  }

  const std::int32_t level = ParseTransparencyLevel(v.selectionTransparency);
  // Level 0 and level 16 are warned about too, although SelectionOpacity accepts them.
  if (level < 1 || level > 15)
    c.Warning(xml, "selection transparency \"" + v.selectionTransparency +
                       "\" is outside 1-15 (read as " + std::to_string(level) + ")");
}

void CheckBitmap(Checker& c, const std::string& xml, const std::string& folder,
                 const SkinXmlValues& v, const BitmapEntry& b) {
  const std::string& name = v.*b.file;
  if (name.empty()) {
    c.Error(xml, std::string(b.element) + " names no file");
    return;
  }
  const std::string path = folder + name;
  if (LeavesFolder(name)) c.Warning(path, "the name \"" + name + "\" leaves the skin folder");

  const os::EntryKind kind = os::KindOfTarget(path);
  if (kind == os::EntryKind::kMissing) {
    c.Error(path, std::string("missing (named by ") + b.element + ")");
    return;
  }
  if (kind != os::EntryKind::kFile) {
    c.Error(path, "not a regular file");
    return;
  }
  image::Image image;
  std::string why;
  // The loader's own bound for this slot: a bigger picture does not load.
  const std::int64_t maxPixels = MaxSkinImagePixels(b.which);
  if (!image::LoadImageFile(path, image, &why, maxPixels)) {
    c.Error(path, "cannot be decoded" + (why.empty() ? std::string() : ": " + why));
    return;
  }
  if (image.bitsPerPixel != 24) {
    const std::string bits = std::to_string(image.bitsPerPixel);
    c.Error(path, (bits.front() == '8' ? "is an " : "is a ") + bits +
                      "-bit image; the handheld loads only 24-bit bitmaps (--convert rewrites it)");
    c.result.not24Bit.push_back({path, maxPixels, WhyNotConvertible(folder, name, path)});
  }
  const BitmapSize want = ExpectedSize(b.which);
  if (image.width != want.width || image.height != want.height)
    c.Warning(path, "is " + SizeText(image.width, image.height) + ", expected " +
                        SizeText(want.width, want.height) + ": " +
                        SizeConsequence(b.which, image.width, image.height));

  if (b.transparent && IsSixHexDigits(v.*b.transparent)) {
    const Colour colour = ColourFromHex(v.*b.transparent);
    if (const std::optional<std::uint32_t> rgb = AsRgb(colour)) {
      const bool used = std::any_of(image.pixels.begin(), image.pixels.end(),
                                    [&](std::uint32_t p) { return (p & 0xFFFFFFu) == *rgb; });
      if (!used) c.Warning(path, "no pixel uses the transparent colour " + ColourToHex(colour));
    }
  }
}

}  // namespace

// Follows the name part by part and counts the depth below the folder, without looking at the
// disk. a/../b goes 1, 0, 1 and stays inside; a/../../b reaches -1 and leaves, even though a later
// part would lead down again. An empty name stays.
bool LeavesFolder(std::string_view name) {
  if (!name.empty() && name.front() == os::kPathSeparator) return true;
  int depth = 0;
  while (!name.empty()) {
    const std::size_t end = std::min(name.find(os::kPathSeparator), name.size());
    const std::string_view part = name.substr(0, end);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    // Drops the part with its separator; the limit matters for the last part, where end + 1 would
    // pass the end.
    name.remove_prefix(std::min(end + 1, name.size()));
  }
  return false;
}

bool CheckResult::HasErrors() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const CheckFinding& f) { return f.severity == Severity::Error; });
}

std::string SkinXmlPathFor(const std::string& path) {
  if (os::KindOfTarget(path) == os::EntryKind::kFolder)
    return path +
           (path.empty() || path.back() == os::kPathSeparator
                ? std::string()
                : std::string(1, os::kPathSeparator)) +
           "skin.xml";
  return path;
}

CheckResult CheckSkin(const std::string& xml) {
  Checker c;
  const os::EntryKind kind = os::KindOfTarget(xml);
  if (kind == os::EntryKind::kMissing) {
    c.Error(xml, "missing");
    return c.result;
  }
  std::vector<std::uint8_t> bytes;
  if (kind != os::EntryKind::kFile) {
    c.Error(xml, "not a regular file");
    return c.result;
  }
  if (!os::ReadWholeFile(xml, bytes, os::kMaxSkinXmlBytes)) {
    c.Error(xml, "cannot be read" + std::string(static_cast<std::uint64_t>(os::StampOf(xml).size) >
                                                        os::kMaxSkinXmlBytes
                                                    ? " (larger than 16 MiB)"
                                                    : ""));
    return c.result;
  }
  const os::Result<SkinXmlValues> values = ParseSkinXmlValues(bytes);
  if (!values) {
    c.Error(xml, bytes.empty() ? "empty" : "not well-formed XML (" + values.why() + ")");
    return c.result;
  }
  CheckValues(c, xml, *values);
  const std::string folder = os::FolderOf(xml);
  for (const BitmapEntry& b : kBitmaps) CheckBitmap(c, xml, folder, *values, b);
  return c.result;
}

}  // namespace skin

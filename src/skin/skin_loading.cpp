#include "skin/skin_loading.h"

#include <algorithm>
#include <future>
#include <utility>
#include <vector>

#include "os/embedded_assets.h"
#include "os/file_io.h"
#include "os/usable_cores.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "state/render_pause.h"
#include "text/text_case.h"

namespace skin {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Colour mode 2 is the one that shows images with reduced channels.
bool Simulating16Bit() { return state::App().ColourMode.load(std::memory_order_relaxed) == 2; }

// Entry 2, for example, takes its lit look from x 0, y 64 of the sheet and its plain look from x
// 64, y 64. Slot 0 of both arrays is left alone.
void CutMenuPieces(SkinImages& im) {
  for (int i = 1; i <= 3; ++i) {
    im.MenuIconLit[i] = image::CutPiece(im.MenuIconSheet, MenuIconLitRect(i));
    im.MenuIconPlain[i] = image::CutPiece(im.MenuIconSheet, MenuIconPlainRect(i));
  }
}

// Icons run left to right, then down: icon 4 is cut at x 16, y 16 and icon 6 at x 16, y 32, which
// ends at the sheet's full height of 48.
void CutCheatPieces(SkinImages& im) {
  for (int i = 1; i <= 6; ++i)
    im.CheatIcon[i] = image::CutPiece(im.CheatIconSheet, CheatIconRect(i));
}

void CutScrollbarPieces(SkinImages& im) {
  im.ScrollThumb = image::CutPiece(im.ScrollbarStrip, kScrollThumbRect);
  im.ScrollTrack = image::CutPiece(im.ScrollbarStrip, kScrollTrackRect);
}

// Stores a new image of one kind and cuts its pieces again.
void PutImage(SkinBitmap which, DisplayImage image) {
  SkinImages& im = TheSkinImages();
  switch (which) {
    case SkinBitmap::Top: im.TopBackground = std::move(image); break;
    case SkinBitmap::Bottom: im.BottomBackground = std::move(image); break;
    case SkinBitmap::MenuIcons:
      // The new sheet has to be in place before the cut, which reads it from the shared images.
      // This holds for the other two sheets as well.
      im.MenuIconSheet = std::move(image);
      CutMenuPieces(im);
      break;
    case SkinBitmap::CheatIcons:
      im.CheatIconSheet = std::move(image);
      CutCheatPieces(im);
      break;
    case SkinBitmap::Scrollbar:
      im.ScrollbarStrip = std::move(image);
      CutScrollbarPieces(im);
      break;
  }
}

}  // namespace

// Works on the cut pieces, not on the sheets, so both loaders call it after their last PutImage.
void ApplyTransparentColours() {
  const Skin& s = TheSkin();
  SetMenuIconTransparent(Get(s.menuIconTransparent));
  SetCheatIconTransparent(Get(s.cheatIconTransparent));
  SetScrollbarTransparent(Get(s.scrollbarTransparent));
}

// Copies the picture and hands the copy to the overload below, so the caller's picture stays
// intact.
image::DisplayImage ToDisplayImage(const image::Image& image, bool reduceTo16Bit) {
  return ToDisplayImage(image::Image(image), reduceTo16Bit);
}

// Takes over the caller's pixel buffer; the picture must not be used for its pixels afterwards. An
// empty picture gives an empty display image.
image::DisplayImage ToDisplayImage(image::Image&& image, bool reduceTo16Bit) {
  if (image.Empty()) return {};
  auto pixels = std::make_shared<image::Pixels>();
  pixels->width = image.width;
  pixels->height = image.height;
  // The decoded pixels become the display pixels in place: a large bitmap
  // is held once, not twice.
  pixels->data = std::move(image.pixels);
  std::transform(pixels->data.begin(), pixels->data.end(), pixels->data.begin(),
                 [reduceTo16Bit](std::uint32_t p) {
                   // The top byte is dropped in both modes. With reduction, 0xFF64C800 first
                   // becomes 0x64C800, then red 100 turns into 99, green 200 into 206 and blue
                   // stays 0, which gives 0x63CE00.
                   p &= 0xFFFFFFu;
                   if (!reduceTo16Bit) return p;
                   return (Reduce16((p >> 16) & 255u) << 16) | (Reduce16((p >> 8) & 255u) << 8) |
                          Reduce16(p & 255u);
                 });
  return image::MakeDisplayImage(std::move(pixels));
}

bool FileExists(const std::string& path) { return os::FileExists(path); }

std::int64_t MaxSkinImagePixels(SkinBitmap which) {
  switch (which) {
    case SkinBitmap::Top:
    case SkinBitmap::Bottom: return 4096LL * 4096LL;
    case SkinBitmap::MenuIcons:
    case SkinBitmap::CheatIcons:
    case SkinBitmap::Scrollbar: break;
  }
  // The three sheets leave the switch and get this smaller bound, 1,048,576 pixels.
  return 1024LL * 1024LL;
}

// False covers two cases that the caller treats alike: the file did not decode, and the slot is
// now empty, or it decoded at another depth, and its picture is in place all the same.
bool LoadSkinImage(SkinBitmap which, const std::string& path) {
  state::MarkSkinChanged();
  PutImage(which, {});  // the old image goes first, as a failed decode leaves none
  // One decode gives both the picture and its depth.
  image::Image decoded;
  if (!image::LoadImageFile(path, decoded, nullptr, MaxSkinImagePixels(which))) return false;
  // Read before the next line moves the picture away.
  const bool is24Bit = decoded.bitsPerPixel == 24;
  PutImage(which, ToDisplayImage(std::move(decoded), Simulating16Bit()));
  return is24Bit;
}

void BuildSelectionBars(Colour colour) {
  state::MarkSkinChanged();
  // Gives 65793, or 0x010101, which is one step of each channel above black.
  if (colour == 0) colour = 1 + 1 * 256 + 1 * 65536;
  SkinImages& im = TheSkinImages();
  im.SelectionBar40 = image::MakeFilledImage(256, 40, colour);
  im.SelectionBar16 = image::MakeFilledImage(256, 16, colour);
  im.SelectionBar14 = image::MakeFilledImage(179, 14, colour);
}

void SetMenuIconTransparent(Colour colour) {
  state::MarkSkinChanged();
  SkinImages& im = TheSkinImages();
  for (int i = 1; i <= 3; ++i) {
    image::SetTransparentColour(im.MenuIconLit[i], colour);
    image::SetTransparentColour(im.MenuIconPlain[i], colour);
  }
}

void SetCheatIconTransparent(Colour colour) {
  state::MarkSkinChanged();
  SkinImages& im = TheSkinImages();
  for (int i = 1; i <= 6; ++i) image::SetTransparentColour(im.CheatIcon[i], colour);
}

void SetScrollbarTransparent(Colour colour) {
  state::MarkSkinChanged();
  SkinImages& im = TheSkinImages();
  image::SetTransparentColour(im.ScrollThumb, colour);
  image::SetTransparentColour(im.ScrollTrack, colour);
}

void LoadBuiltInSkinData() {
  // The built-in text is well-formed (a test reads it).
  static_cast<void>(
      ReadSkinXmlText({reinterpret_cast<const std::uint8_t*>(BuiltInDefaultSkin.data()),
                       BuiltInDefaultSkin.size()}));
  const bool reduce = Simulating16Bit();
  // The five images decode independently of each other and of everything
  // else, so they decode side by side (a headless command starts sooner);
  // they are put in place here, in order.
  const std::pair<SkinBitmap, BuiltInImage> images[] = {
      {SkinBitmap::Top, BuiltInImage::DefaultTop},
      {SkinBitmap::Bottom, BuiltInImage::DefaultBottom},
      {SkinBitmap::MenuIcons, BuiltInImage::DefaultMenuIcons},
      {SkinBitmap::CheatIcons, BuiltInImage::DefaultCheatIcons},
      {SkinBitmap::Scrollbar, BuiltInImage::DefaultScrollbar}};
  std::vector<std::future<image::DisplayImage>> decoded;
  // A thread each on a machine with cores to spare; one after the other,
  // in this thread, on a single core.
  const auto policy = os::UsableCores() > 1 ? std::launch::async : std::launch::deferred;
  for (const auto& image : images) {
    decoded.push_back(std::async(policy, [reduce, asset = image.second] {
      image::Image picture;
      image::DecodePng(os::EmbeddedAsset(BuiltInImageAsset(asset)), picture);
      return ToDisplayImage(picture, reduce);
    }));
  }
  for (std::size_t i = 0; i < decoded.size(); ++i) PutImage(images[i].first, decoded[i].get());
  BuildSelectionBars(Get(TheSkin().selectionColour));
  ApplyTransparentColours();
}

SkinBitmapsLoad LoadSkinBitmapFiles(const std::string& folder) {
  const Skin& s = TheSkin();
  struct Entry {
    SkinBitmap which;
    const std::string& name;
  };
  // The order in which files are checked, loaded and listed.
  const Entry entries[] = {{SkinBitmap::Top, s.topBitmap},
                           {SkinBitmap::Bottom, s.bottomBitmap},
                           {SkinBitmap::MenuIcons, s.menuIconBitmap},
                           {SkinBitmap::CheatIcons, s.cheatIconBitmap},
                           {SkinBitmap::Scrollbar, s.scrollbarBitmap}};
  SkinBitmapsLoad result;
  for (const Entry& e : entries)
    if (!FileExists(folder + e.name)) result.missing.push_back(e.name);
  if (!result.missing.empty()) return result;
  for (const Entry& e : entries) {
    const std::string path = folder + e.name;
    if (!LoadSkinImage(e.which, path)) result.not24Bit.push_back({path, e.which});
  }
  BuildSelectionBars(Get(s.selectionColour));
  return result;
}

std::string MissingBitmapsMessage(const std::string& folder,
                                  const std::vector<std::string>& missing) {
  std::string text =
      "Some of the Bitmaps - specified in skin.xml - could not be found in \r\n" + folder + "\r\n";
  for (const std::string& name : missing) text += std::string(kCrLf) + name;
  return text;
}

std::string Not24BitQuestion(const std::vector<SkinBitmapFile>& files) {
  std::string list;
  for (const SkinBitmapFile& f : files) list += (list.empty() ? "" : std::string(kCrLf)) + f.path;
  return "Some of your Bitmaps cannot be loaded on Vantiro.\r\n"
         "Check if they are 24 bit Bitmaps.\r\n\r\n" +
         list + "\r\n\r\nConvert them to 24 bit Bitmaps?";
}

std::string ConvertBitmapsTo24Bit(const std::vector<SkinBitmapFile>& files) {
  // A file that does not decode stays as it is without a word (the warning
  // named it); one that may not be rewritten is reported.
  std::string reasons;
  for (const SkinBitmapFile& f : files) {
    std::string error;
    if (!ConvertImageTo24Bit(f.path, MaxSkinImagePixels(f.which), &error) && !error.empty())
      reasons += (reasons.empty() ? "" : std::string(kCrLf)) + error;
  }
  return reasons.empty() ? reasons
                         : "Some of your Bitmaps could not be converted.\r\n\r\n" + reasons;
}

std::string SkinXmlNotLoadedMessage(const std::string& why) {
  const std::string text = "The XML-Skinfile could not be loaded.";
  return why.empty() ? text : text + "\r\n\r\n" + why;
}

// Decodes the whole picture to learn its depth, and passes no slot bound of its own.
bool IsImage24Bit(const std::string& path) {
  image::Image decoded;
  return image::LoadImageFile(path, decoded) && decoded.bitsPerPixel == 24;
}

// The file keeps its format: the ending picks the encoder, whatever format the content had.
// Everything is encoded in memory first, so a failure before the final write cannot touch the
// file.
bool ConvertImageTo24Bit(const std::string& path, std::int64_t maxPixels, std::string* writeError) {
  // Four characters of a name such as "a.jpeg" are "jpeg" without the dot, hence the odd
  // comparison for that ending.
  const std::string tail = text::LowerTail(path, 4);
  const bool bmp = tail == ".bmp", png = tail == ".png", jpeg = tail == ".jpg" || tail == "jpeg";
  if (!bmp && !png && !jpeg) {
    if (writeError)
      *writeError = "\"" + path + "\" cannot be rewritten: only .bmp, .png and .jpg files can.";
    return false;
  }
  image::Image decoded;
  // Leaves *writeError unset, as do the failed encodes below. LoadSkinBitmaps relies on this to
  // tell a file it passes over in silence from one it reports.
  if (!image::LoadImageFile(path, decoded, nullptr, maxPixels)) return false;
  std::vector<std::uint8_t> encoded;
  if (bmp) {
    encoded = image::EncodeBmp24(decoded);
  } else if (png) {
    if (!image::EncodePng24(decoded, encoded)) return false;
  } else if (!image::EncodeJpeg(decoded, 100, encoded)) {
    return false;
  }
  // Replaces the file as a whole or not at all, and fills in *writeError itself when that fails.
  return os::WriteFileAtomic(path, encoded, writeError);
}

bool WriteBuiltInText(const std::string& path, std::string_view text, std::string* error) {
  return os::WriteFileAtomic(path, text, error);
}

// The embedded images are PNG data, so the picture is decoded and encoded anew; if the decode
// fails, nothing is written.
bool WriteBuiltInBitmap(const std::string& path, BuiltInImage image, std::string* error) {
  image::Image decoded;
  if (!image::DecodePng(os::EmbeddedAsset(BuiltInImageAsset(image)), decoded, error)) return false;
  return os::WriteFileAtomic(path, image::EncodeBmp24(decoded), error);
}

}  // namespace skin

#pragma once
// Turning a skin on disk, or the built-in default skin, into SkinImages; the
// checks for missing and non-24-bit bitmaps; the in-place conversion.
#include <string>
#include <string_view>
#include <vector>

#include "image/image.h"
#include "skin/builtin_skins.h"
#include "skin/skin.h"
#include "skin/skin_images.h"

namespace skin {

// The skin-loading procedures that speak to the user (the start-up skin,
// the built-in skin with its menu states, the bitmaps with their messages
// and the 24-bit question) are the program's: app/skin_loading.h. What they
// are made of is here, and says what happened instead of showing it.

// The default skin's values and images, with its selection bars and
// transparent colours. Does not pause drawing.
void LoadBuiltInSkinData();

// One bitmap file of a skin and the slot it fills.
struct SkinBitmapFile {
  std::string path;
  SkinBitmap which;
};
// What LoadSkinBitmapFiles found.
struct SkinBitmapsLoad {
  // The names (as the Skin gives them) of the files that do not exist, in
  // the order top, bottom, menu icons, cheat icons, scrollbar. When there
  // is any, nothing was loaded.
  std::vector<std::string> missing;
  // The files that loaded but are not 24-bit pictures (or did not decode).
  std::vector<SkinBitmapFile> not24Bit;
};
// The five bitmaps the Skin names, from `folder` (ending with the
// separator): when all five exist, loads them and builds the selection bars.
// Does not pause drawing; the transparent colours are the caller's to set
// (ApplyTransparentColours), after the 24-bit question when it asks one.
SkinBitmapsLoad LoadSkinBitmapFiles(const std::string& folder);
// Sets the three transparent colours of the Skin on the loaded pieces.
void ApplyTransparentColours();

// "Some of the Bitmaps - specified in skin.xml - could not be found in ",
// the folder and the missing names, one a line.
std::string MissingBitmapsMessage(const std::string& folder,
                                  const std::vector<std::string>& missing);
// The question whether to convert the files that are not 24-bit.
std::string Not24BitQuestion(const std::vector<SkinBitmapFile>& files);
// Converts each file in place to a 24-bit picture. "" when none failed that
// could be written; otherwise "Some of your Bitmaps could not be
// converted." with the reasons, one a line.
std::string ConvertBitmapsTo24Bit(const std::vector<SkinBitmapFile>& files);
// "The XML-Skinfile could not be loaded." and, after an empty line, `why`
// (the file and the reason, as ReadSkinXmlFile gives them) when there is one.
std::string SkinXmlNotLoadedMessage(const std::string& why);

// The largest picture (in pixels) a slot accepts: 4096 x 4096 for the two
// backgrounds (256 x 192 on the handheld), 1024 x 1024 for the sheets (at
// most 128 x 192). A larger file counts as one that does not decode, so five
// hostile bitmaps cannot take gigabytes.
std::int64_t MaxSkinImagePixels(SkinBitmap which);
// Replaces one bitmap (and, for a sheet, its pieces), decoding the file
// once. Does not pause drawing and does not set transparent colours. Returns
// true when the file decoded within the slot's bound to a 24-bit picture.
bool LoadSkinImage(SkinBitmap which, const std::string& path);
// The three selection bars, filled with `colour` (black becomes 1,1,1 so the
// blended draw still shows it).
void BuildSelectionBars(Colour colour);
void SetMenuIconTransparent(Colour colour);
void SetCheatIconTransparent(Colour colour);
void SetScrollbarTransparent(Colour colour);

// True when the file decodes to a 24-bit picture (JPEG, PNG without alpha,
// 24-bit BMP). A file that does not decode is not 24-bit.
bool IsImage24Bit(const std::string& path);
// Rewrites the file in place as a 24-bit picture, chosen by its last four
// characters (".bmp", ".png", ".jpg", "jpeg", any case). Returns false and
// leaves the file untouched for another ending or a file that does not
// decode (within `maxPixels`) or cannot be written; for another ending and
// a file that cannot be written *writeError (when given) says why.
bool ConvertImageTo24Bit(const std::string& path, std::int64_t maxPixels = image::kMaxImagePixels,
                         std::string* writeError = nullptr);
bool FileExists(const std::string& path);
// Writes a built-in skin.xml text byte for byte; a built-in image as an
// uncompressed 24-bit BMP. Both replace an existing file atomically and
// report nothing but their result (and, when asked, why they failed).
bool WriteBuiltInText(const std::string& path, std::string_view text, std::string* error = nullptr);
bool WriteBuiltInBitmap(const std::string& path, BuiltInImage image, std::string* error = nullptr);

// The 5-5-5 colour reduction of a channel: the top five bits repeated into
// the low three. 200 -> 206; 0 and 255 stay.
constexpr unsigned Reduce16(unsigned channel) { return (channel & 248u) | (channel >> 5); }
// A decoded picture as surface pixels (alpha dropped), reduced when asked.
image::DisplayImage ToDisplayImage(const image::Image& image, bool reduceTo16Bit);
image::DisplayImage ToDisplayImage(image::Image&& image, bool reduceTo16Bit);

}  // namespace skin

#include "font/face_finder.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define TAVREL_FONT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVREL_FONT_ASAN 1
#endif
#endif

#ifdef TAVREL_FONT_ASAN
// fontconfig leaks a few hundred bytes while parsing its configuration files,
// once per process, with no call that frees them. Keep leak checking of
// sanitizer builds about this program's own allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Without the report of suppressions used, which would add lines to every
// command's standard error at exit.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace font {

namespace {
// fontconfig is process-wide state; matches are also remembered, since the
// same few families are opened again and again and the configuration does
// not change while the program runs. Between runs they are remembered in the
// user's cache folder (font_match_cache.h), so a start that finds them there
// never reads fontconfig's configuration.
std::mutex fontconfigMutex;

bool FindFontconfigFace(const FontRequest& request, int emPixels, FaceLocation* out,
                        std::string* error) {
  static std::map<FaceRequestKey, FaceLocation> found;
  std::lock_guard lock(fontconfigMutex);
  FaceRequestKey key{request.family, request.bold, emPixels};
  if (auto it = found.find(key); it != found.end()) {
    *out = it->second;
    return true;
  }
  static FontMatchCache remembered(DefaultFontMatchCacheFile(), FontconfigStamp());
  if (auto location = remembered.Find(key)) {
    *out = *location;
    found.emplace(std::move(key), std::move(*location));
    return true;
  }

  FcPattern* pattern = FcPatternCreate();
  if (!pattern) {
    if (error) *error = "fontconfig: out of memory";
    return false;
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, emPixels);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);

  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) {
    if (match) FcPatternDestroy(match);
    if (error) *error = "fontconfig found no face for family \"" + request.family + "\"";
    return false;
  }
  FaceLocation location;
  location.path = reinterpret_cast<const char*>(file);
  if (FcPatternGetInteger(match, FC_INDEX, 0, &location.index) != FcResultMatch) {
    location.index = 0;
  }
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
    location.embolden = embolden == FcTrue;
  }
  FcPatternDestroy(match);
  remembered.Remember(key, location);
  found.emplace(std::move(key), location);
  *out = std::move(location);
  return true;
}

}  // namespace

bool FindFace(const FontRequest& request, int emPixels, FaceLocation* out, std::string* error) {
  return FindFontconfigFace(request, emPixels, out, error);
}

FT_Error OpenFace(FT_Library library, const FaceLocation& location, FT_Face* face) {
  return FT_New_Face(library, location.path.c_str(), location.index, face);
}

}  // namespace font

#pragma once
// fontconfig's answers, remembered between runs. Reading fontconfig's
// configuration costs about ten milliseconds at every start (it parses some
// sixty XML files), more than the rest of `tavrel render` together, while
// the answer for the program's few font requests changes only when fonts or
// their configuration change. So each answer is kept in a small text file
// in the user's cache folder, together with a stamp of everything
// fontconfig's answer depends on, and is used only while that stamp and the
// font file itself are unchanged; otherwise fontconfig is asked again.
//
// The stamp covers fontconfig's version and every configuration file and
// folder fontconfig reads by default (system and user), its cache folders
// (fc-cache rewrites them when fonts are added or removed, as package
// installs do) and the top font folders. With FONTCONFIG_FILE,
// FONTCONFIG_PATH or FONTCONFIG_SYSROOT set, nothing is remembered.
//
// The file is a cache: deleting it at any time only costs the next start
// those ten milliseconds. A file that is damaged, of another format, or not
// a regular file is ignored and replaced on the next miss.
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace font {

// Where fontconfig found a face: the file, the face's index in it, and
// whether fontconfig asks for synthetic bold.
struct FaceLocation {
  std::string path;
  int index = 0;
  bool embolden = false;
  bool operator==(const FaceLocation&) const = default;
};

struct FaceRequestKey {
  std::string family;
  bool bold = false;
  int emPixels = 0;
  auto operator<=>(const FaceRequestKey&) const = default;
};

class FontMatchCache {
 public:
  // The entries of `file` made under `stamp`; none when the file is missing,
  // damaged or was made under another stamp. An empty `file` keeps nothing.
  FontMatchCache(std::string file, std::string stamp);

  // The remembered answer, when its font file is still the one it was.
  std::optional<FaceLocation> Find(const FaceRequestKey& key) const;
  // Adds the answer and rewrites the file; false when it cannot be written
  // (the answer is still remembered for this process).
  bool Remember(const FaceRequestKey& key, const FaceLocation& location);

 private:
  struct Entry {
    FaceLocation location;
    std::string fileStamp;  // the font file's stamp when it was remembered
  };
  std::string file_;
  std::string stamp_;
  std::map<FaceRequestKey, Entry> entries_;
};

// The stamp of fontconfig's inputs as they are now, or empty when answers
// must not be remembered (fontconfig redirected by its environment).
std::string FontconfigStamp();

// $XDG_CACHE_HOME/tavrel/font-matches, or ~/.cache/tavrel/font-matches;
// empty when neither variable is set to an absolute path.
std::string DefaultFontMatchCacheFile();

}  // namespace font

#pragma once
// The skin checker behind `tavrel check`: what would keep a skin from
// loading, or from loading on the handheld (errors), and what would load but
// look wrong (warnings). It reads the files with the same parser and
// decoders as the program's skin loading and changes nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skin {

struct CheckFinding {
  enum class Severity { Error, Warning };
  Severity severity = Severity::Error;
  std::string file;  // the skin.xml or the bitmap, as its path was built
  std::string message;
};

// A bitmap that decodes but is not 24-bit, with the decode bound of its
// slot (as the loader uses it). `leftBecause` is empty when a conversion may
// rewrite it, else why it must not: its name leaves the skin folder, or a
// link (of the file or of a folder on its way) leads out of it.
struct ConvertTarget {
  std::string path;
  std::int64_t maxPixels = 0;
  std::string leftBecause;
};

struct CheckResult {
  std::vector<CheckFinding> findings;
  // What a conversion would rewrite, in loading order.
  std::vector<ConvertTarget> not24Bit;
  bool HasErrors() const;
};

// Whether a bitmap name would resolve outside the skin folder: an absolute
// path or one whose ".." parts climb above the folder.
bool LeavesFolder(std::string_view name);

// PATH as the user gives it: a skin folder (its skin.xml is meant) or the
// skin.xml itself.
std::string SkinXmlPathFor(const std::string& path);

// Checks the skin.xml at `xmlPath` and the five bitmaps it names (relative
// to its folder). Findings come in a fixed order: skin.xml first, then each
// bitmap in loading order (top, bottom, menu icons, cheat icons, scrollbar).
CheckResult CheckSkin(const std::string& xmlPath);

}  // namespace skin

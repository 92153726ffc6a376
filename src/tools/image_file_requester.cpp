#include "tools/image_file_requester.h"

#include <algorithm>
#include <vector>

#include "os/file_io.h"
#include "platform/replace_question.h"
#include "platform/ui.h"
#include "state/app_state.h"
#include "text/text_case.h"

namespace tools {

std::string RelativePath(const std::string& base, const std::string& target) {
  if (base.empty() || target.empty() || target[0] != base[0]) return target;
  int count = 0;
  std::size_t i = 0;  // 1-based position of the separator where the walk stopped
  for (std::size_t pos = base.size(); pos > 0; --pos) {
    if (base[pos - 1] != os::kPathSeparator) continue;
    ++count;
    // The folder up to this separator must begin the target (a match in the
    // middle of the target would not be a common folder).
    if (target.compare(0, pos, base, 0, pos) == 0) {
      i = pos;
      break;
    }
  }
  std::string result;
  for (int k = 0; k < count - 1; ++k) result += std::string("..") + os::kPathSeparator;
  return result + target.substr(i);
}

std::string SkinFilePath(const std::string& answer) {
  if (answer.empty() || answer[0] == os::kPathSeparator) return answer;
  const std::string joined = os::FolderOf(state::App().SkinXmlPath) + answer;
  const bool absolute = !joined.empty() && joined[0] == os::kPathSeparator;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find(os::kPathSeparator, start);
    if (end == std::string::npos) end = joined.size();
    const std::string part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);  // above a relative skin folder: kept
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string path = absolute ? std::string(1, os::kPathSeparator) : std::string();
  for (std::size_t i = 0; i < parts.size(); ++i)
    path += (i ? std::string(1, os::kPathSeparator) : std::string()) + parts[i];
  return path;
}

bool HasImageEnding(const std::string& name) {
  for (const char* ending : {".bmp", ".jpg", ".jpeg", ".png"})
    if (text::EndsWithLower(name, ending)) return true;
  return false;
}

std::string ImageFileRequester(const std::string& title, const std::string& defaultFile,
                               bool allowBmp, bool allowJpeg, bool allowPng, bool saveMode,
                               state::FolderKind kind) {
  struct Type {
    bool allowed;
    const char* pattern;
    const char* extension;
  } types[] = {{allowBmp, "Bitmap (*.bmp)|*.bmp", ".bmp"},
               {allowJpeg, "JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg", ".jpg"},
               {allowPng, "PNG (*.png)|*.png", ".png"}};
  std::string patterns;
  std::vector<const Type*> listed;
  for (const Type& t : types)
    if (t.allowed) {
      patterns += (patterns.empty() ? "" : "|") + std::string(t.pattern);
      listed.push_back(&t);
    }
  if (listed.empty()) return {};
  // With more than one type, a last pattern lists them all, so a folder's
  // pictures show together.
  if (listed.size() > 1) {
    std::string names, globs;
    for (const Type* t : listed) {
      const std::string pattern = t->pattern;
      const std::size_t bar = pattern.find('|');
      const std::size_t open = pattern.find('(');
      names += (names.empty() ? "" : ", ") + pattern.substr(open + 1, pattern.find(')') - open - 1);
      globs += (globs.empty() ? "" : ";") + pattern.substr(bar + 1);
    }
    patterns += "|All images (" + names + ")|" + globs;
  }

  // The default file's extension picks the pattern, counted as if all three
  // types were listed.
  const std::size_t dot = defaultFile.find_last_of('.');
  const std::string ext =
      dot == std::string::npos ? "" : text::LowerAscii(defaultFile.substr(dot + 1));
  const int selected = (ext == "jpg" || ext == "jpeg") ? 1 : ext == "png" ? 2 : 0;

  const std::string chosen = saveMode
                                 ? ui::SaveFileRequester(title, defaultFile, patterns, selected)
                                 : ui::OpenFileRequester(title, defaultFile, patterns, selected);
  if (chosen.empty()) return {};
  state::NoteChosenFile(kind, chosen);

  const std::string skinFolder = os::FolderOf(state::App().SkinXmlPath);
  std::string result = RelativePath(skinFolder, chosen);
  const std::size_t chosenLength = result.size();
  // A name to save under is written with ".jpg"; a chosen existing file is
  // kept as it is named ("red.jpeg" renamed would name no file).
  if (saveMode && text::EndsWithLower(result, ".jpeg"))
    result = result.substr(0, result.size() - 5) + ".jpg";
  // A name that ends in a picture's ending keeps it, whatever pattern was
  // selected; a bare name gets the ending of the type selected when the
  // requester closed (of the preselected one for "All images").
  if (!HasImageEnding(result)) {
    int closedWith = ui::LastRequesterPattern();
    if (closedWith < 0 || closedWith >= static_cast<int>(listed.size())) closedWith = selected;
    closedWith = std::clamp(closedWith, 0, static_cast<int>(listed.size()) - 1);
    result += listed[static_cast<std::size_t>(closedWith)]->extension;
  }
  // The requester asked about the name chosen; a name changed here is asked
  // about now.
  const bool renamed = result.size() != chosenLength;
  if (saveMode && renamed && !ui::MayReplace(SkinFilePath(result))) return {};

  if (!saveMode && !os::FileExists(SkinFilePath(result))) return {};
  return result;
}

}  // namespace tools

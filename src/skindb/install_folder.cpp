#include "skindb/install_folder.h"

#include <string>

#include "os/file_io.h"
#include "os/make_folder.h"
#include "os/user_folders.h"
#include "text/utf8.h"

namespace skindb {

namespace {

bool IsUnsafe(const text::Utf8Char& c) {
  const char32_t cp = c.codePoint;
  return !c.valid || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == '/' ||
         cp == '\\';
}

}  // namespace

std::string NumberedFolder(const std::string& parent, const std::string& name, int n) {
  return parent + name + (n == 1 ? std::string() : " (" + std::to_string(n) + ")");
}

std::string DefaultSkinsFolder() {
  const std::string data = os::UserDataHome();
  const char s = os::kPathSeparator;
  return data.empty() ? std::string() : data + s + "tavrel" + s + "skins" + s;
}

std::string SkinFolderName(std::string_view catalogueName, std::int32_t id) {
  std::string out;
  bool gap = false;
  for (std::size_t pos = 0; pos < catalogueName.size();) {
    const text::Utf8Char c = text::DecodeUtf8(catalogueName, pos);
    const std::string_view bytes = catalogueName.substr(pos, c.length);
    pos += c.length;
    if (IsUnsafe(c) || c.codePoint == ' ') {
      gap = true;
      continue;
    }
    // Nothing hidden and no "." or "..": dots (and blanks) at the start go.
    if (out.empty() && c.codePoint == '.') continue;
    const std::size_t room = kMaxSkinFolderNameBytes - out.size();
    if (bytes.size() + (gap && !out.empty() ? 1 : 0) > room) break;
    if (gap && !out.empty()) out += ' ';
    gap = false;
    out += bytes;
  }
  return out.empty() ? "Skin " + std::to_string(id) : out;
}

std::string MakeFreshFolder(const std::string& parent, const std::string& name,
                            std::string* error) {
  for (int n = 1; n <= kMaxNumberedTries; ++n) {
    std::string folder = NumberedFolder(parent, name, n);
    // The folder is made or the name is taken by whatever holds it, a link
    // included (it is never followed), so the folder returned is ours.
    const os::MakeFolderResult made = os::MakeFolder(folder, error);
    if (made == os::MakeFolderResult::kMade) return folder;
    if (made == os::MakeFolderResult::kFailed) return {};
  }
  if (error)
    *error = parent + name + ": every name up to \"(" + std::to_string(kMaxNumberedTries) +
             ")\" is taken";
  return {};
}

}  // namespace skindb

#include "modules/module_list.h"

#include <algorithm>
#include <filesystem>

#include "modules/host_api.h"
#include "modules/module_library.h"
#include "modules/module_text.h"
#include "os/dynamic_library.h"
#include "os/fs_path.h"
#include "text/text_case.h"

namespace modules {

bool IsModuleFileName(std::string_view fileName) {
  const std::string_view suffix = os::kSharedLibrarySuffix;
  if (!fileName.starts_with("pi_") && !fileName.starts_with("pia_")) return false;
  // Keeps the suffix from overlapping the three characters of the shorter prefix; with the suffix
  // ".so", "pi_.so" is the shortest name that passes.
  if (fileName.size() < 3 + suffix.size()) return false;
  return text::EndsWithLower(fileName, suffix);
}

bool IsAutoActivatedName(std::string_view fileName) { return fileName.starts_with("pia_"); }

namespace {

// Why the module at `path` inside `folder` is refused, or empty: a link must
// end inside the folder, and the file it ends at must pass LibraryFileProblem.
std::string Refusal(const std::filesystem::path& folder, const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::canonical(folder, ec);
  if (ec) return "the program's folder cannot be resolved";
  const fs::path real = fs::canonical(path, ec);
  if (ec) return "its link leads nowhere";
  const fs::path inside = real.lexically_relative(base);
  if (inside.empty() || *inside.begin() == "..")
    return "its link leads out of the program's folder (to " + os::Utf8Of(real) + ")";
  return LibraryFileProblem(os::Utf8Of(real));
}

}  // namespace

ModuleEntry DescribeModule(int number, const std::string& absolutePath) {
  ModuleEntry e;
  e.number = number;
  e.fileName = os::Utf8Of(os::FsPath(absolutePath).filename());
  e.path = absolutePath;
  e.refused = LibraryFileProblem(absolutePath);
  if (!e.refused.empty()) return e;
  if (auto library = ModuleLibrary::Open(e.path)) {
    TavrelHostApi table{};
    FillHostPart(table);
    if (library->Entry().SkinModuleInfo) library->Entry().SkinModuleInfo(&table);
    e.name = FromModuleText(table.moduleName);
    e.version = FromModuleText(table.moduleVersion);
    e.author = FromModuleText(table.moduleAuthor);
  }
  return e;  // the library is closed again here
}

std::vector<ModuleEntry> FindModules(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::absolute(os::FsPath(folder), ec);
  std::vector<std::string> names;
  if (folder.empty()) return {};
  if (!ec) {
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = os::Utf8Of(it->path().filename());
      std::error_code typeError;
      if (IsModuleFileName(name) && fs::is_regular_file(it->path(), typeError))
        names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());

  std::vector<ModuleEntry> list;
  list.reserve(names.size());
  // One library open at a time: each is closed before the next is opened.
  for (const std::string& name : names) {
    const int number = static_cast<int>(list.size()) + 1;
    if (std::string refused = Refusal(base, base / name); !refused.empty()) {
      ModuleEntry e;
      e.number = number;
      e.fileName = name;
      e.path = (base / name).string();
      e.refused = std::move(refused);
      list.push_back(std::move(e));
      continue;
    }
    list.push_back(DescribeModule(number, (base / name).string()));
  }
  return list;
}

std::vector<ModuleEntry>& TheModuleList() {
  static std::vector<ModuleEntry> list;
  return list;
}

}  // namespace modules

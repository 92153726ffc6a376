#include "modules/module_list.h"

#include <algorithm>
#include <filesystem>

#include "modules/host_api.h"
#include "modules/module_library.h"
#include "modules/module_text.h"
#include "os/dynamic_library.h"
#include "text/text_case.h"

namespace modules {

bool IsModuleFileName(std::string_view fileName) {
  const std::string_view suffix = os::kSharedLibrarySuffix;
  if (!fileName.starts_with("pi_") && !fileName.starts_with("pia_")) return false;
  if (fileName.size() < 3 + suffix.size()) return false;
  return text::EndsWithLower(fileName, suffix);
}

bool IsAutoActivatedName(std::string_view fileName) { return fileName.starts_with("pia_"); }

ModuleEntry DescribeModule(int number, const std::string& absolutePath) {
  ModuleEntry e;
  e.number = number;
  e.fileName = std::filesystem::path(absolutePath).filename().string();
  e.path = absolutePath;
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
  const fs::path base = fs::absolute(folder, ec);
  std::vector<std::string> names;
  if (!ec) {
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code typeError;
      if (IsModuleFileName(name) && fs::is_regular_file(it->path(), typeError))
        names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());

  std::vector<ModuleEntry> list;
  list.reserve(names.size());
  // One library open at a time: each is closed before the next is opened.
  for (const std::string& name : names)
    list.push_back(DescribeModule(static_cast<int>(list.size()) + 1, (base / name).string()));
  return list;
}

std::vector<ModuleEntry>& TheModuleList() {
  static std::vector<ModuleEntry> list;
  return list;
}

}  // namespace modules

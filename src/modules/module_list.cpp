#include "modules/module_list.h"

#include <algorithm>
#include <filesystem>

#include "modules/host_api.h"
#include "modules/module_library.h"
#include "modules/module_text.h"
#include "platform/dynamic_library.h"
#include "platform/text_case.h"

namespace modules {

bool IsModuleFileName(std::string_view fileName) {
  const std::string_view suffix = platform::kSharedLibrarySuffix;
  if (!fileName.starts_with("pi_") && !fileName.starts_with("pia_")) return false;
  if (fileName.size() < 3 + suffix.size()) return false;
  return platform::EndsWithLower(fileName, suffix);
}

bool IsAutoActivatedName(std::string_view fileName) { return fileName.starts_with("pia_"); }

std::vector<ModuleEntry> FindModules(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::absolute(folder, ec);
  std::vector<std::string> names;
  if (!ec) {
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code typeError;
      if (IsModuleFileName(name) && fs::is_regular_file(it->path(), typeError)) names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());

  std::vector<ModuleEntry> list;
  for (const std::string& name : names) {
    ModuleEntry e;
    e.number = static_cast<int>(list.size()) + 1;
    e.fileName = name;
    e.path = (base / name).string();
    // One library open at a time: each is closed before the next is opened.
    if (auto library = ModuleLibrary::Open(e.path)) {
      TavrelHostApi table{};
      FillHostPart(table);
      if (library->Entry().SkinModuleInfo) library->Entry().SkinModuleInfo(&table);
      e.name = FromModuleText(table.moduleName);
      e.version = FromModuleText(table.moduleVersion);
      e.author = FromModuleText(table.moduleAuthor);
    }
    list.push_back(std::move(e));
  }
  return list;
}

std::vector<ModuleEntry>& TheModuleList() {
  static std::vector<ModuleEntry> list;
  return list;
}

}  // namespace modules

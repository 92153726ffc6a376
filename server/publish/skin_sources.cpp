#include "server/publish/skin_sources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace skindbserver {

namespace fs = std::filesystem;

namespace {

bool IsSkinFolder(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder, ec) && fs::is_regular_file(folder / "skin.xml", ec);
}

std::vector<std::string> SortedSubfolders(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] != '.' && it->is_directory(ec)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// A folder named in categories.txt must stay inside SKINS_DIR.
bool IsInsideName(const std::string& rel) {
  if (rel.empty() || rel[0] == '/') return false;
  for (const auto& part : fs::path(rel))
    if (part == "..") return false;
  return true;
}

void Add(std::map<std::string, SourceSkin>& skins, const std::string& folder,
         const std::string& category) {
  SourceSkin& s = skins[folder];
  s.folder = folder;
  if (std::find(s.categories.begin(), s.categories.end(), category) == s.categories.end())
    s.categories.push_back(category);
}

}  // namespace

std::string LinkOutOf(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  const fs::path target = fs::canonical(path, ec);
  if (ec) return {};
  // Inside when root's parts are the first parts of target.
  auto r = root.begin(), t = target.begin();
  for (; r != root.end() && t != target.end(); ++r, ++t)
    if (*r != *t) break;
  return r == root.end() ? std::string() : target.string();
}

bool FindSkinSources(const std::string& skinsDir, SkinSources* out, std::string* error) {
  const fs::path root(skinsDir);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    if (error) *error = skinsDir + ": not a folder";
    return false;
  }
  std::map<std::string, SourceSkin> skins;
  const fs::path list = root / "categories.txt";
  out->canonicalRoot = fs::canonical(root, ec);
  if (ec) {
    if (error) *error = skinsDir + ": " + ec.message();
    return false;
  }
  if (const std::string target = LinkOutOf(out->canonicalRoot, list); !target.empty()) {
    if (error) *error = list.string() + ": a link out of " + skinsDir + " (to " + target + ")";
    return false;
  }
  if (fs::is_regular_file(list, ec)) {
    std::ifstream in(list);
    std::string line, category;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      line = Trim(line);
      if (line.empty() || line[0] == '#') continue;
      if (line.front() == '[' && line.back() == ']') {
        category = Trim(line.substr(1, line.size() - 2));
        if (!category.empty() && std::find(out->categories.begin(), out->categories.end(),
                                           category) == out->categories.end())
          out->categories.push_back(category);
        continue;
      }
      while (!line.empty() && line.back() == '/') line.pop_back();
      const std::string where = "categories.txt:" + std::to_string(number) + ": ";
      if (category.empty())
        out->problems.push_back(where + line + ": no [category] before it");
      else if (!IsInsideName(line))
        out->problems.push_back(where + line + ": not inside the folder");
      else if (!IsSkinFolder(root / line))
        out->problems.push_back(where + line + ": no skin.xml");
      else
        Add(skins, line, category);
    }
  } else {
    bool other = false;
    for (const std::string& name : SortedSubfolders(root)) {
      if (IsSkinFolder(root / name)) {
        Add(skins, name, "Other");
        other = true;
        continue;
      }
      bool any = false;
      for (const std::string& sub : SortedSubfolders(root / name)) {
        if (!IsSkinFolder(root / name / sub)) continue;
        Add(skins, name + "/" + sub, name);
        any = true;
      }
      if (any) out->categories.push_back(name);
    }
    if (other) out->categories.push_back("Other");
  }
  for (auto& [folder, skin] : skins) out->skins.push_back(std::move(skin));
  return true;
}

}  // namespace skindbserver

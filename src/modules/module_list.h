#pragma once
// The module libraries found in the program's folder at start-up, in
// discovery order, kept for the whole run.
#include <string>
#include <string_view>
#include <vector>

namespace modules {

struct ModuleEntry {
  int number = 0;                     // 1, 2, ... in discovery order
  std::string fileName;               // bare file name
  std::string path;                   // absolute path the library is loaded from
  std::string name, version, author;  // from SkinModuleInfo; empty when it could not be loaded
  // Why the library is never loaded (a link that leaves the program's
  // folder, not a regular file, writable by every user); empty when it may be.
  std::string refused;
};

// "pi_" or "pia_" (case-sensitive), then anything, then the platform's
// shared-library suffix (in any letter case).
bool IsModuleFileName(std::string_view fileName);
// A module that is activated at start-up: its name begins with "pia_".
bool IsAutoActivatedName(std::string_view fileName);

// Lists the module libraries among the regular files of `folder` (sorted by
// name, so the numbering does not depend on the file system's order), loads
// each in turn by its absolute path, asks it for its texts with
// SkinModuleInfo and closes it again. No other entry point is called. A
// library whose link leads out of `folder`, or that LibraryFileProblem
// refuses, is listed with its reason in `refused` and never loaded. An
// empty `folder` (the program's folder is unknown) lists nothing.

std::vector<ModuleEntry> FindModules(const std::string& folder);
// One entry for the library at `absolutePath`: loads it, asks it for its
// texts and closes it (empty texts when it cannot be loaded).
ModuleEntry DescribeModule(int number, const std::string& absolutePath);

std::vector<ModuleEntry>& TheModuleList();

}  // namespace modules

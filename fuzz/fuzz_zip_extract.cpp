// ZIP extraction of arbitrary bytes into a fresh temporary folder: whatever
// the archive says, nothing may appear outside that folder, nothing but
// plain files and folders inside it, no more folders nor deeper ones than
// the bounds, and unpacking the same bytes from memory (as the preview
// worker does) gives the same files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "skindb/zip_archive.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path box = [] {
    char name[] = "/tmp/tavrel-fuzz-zip-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    static std::string made = name;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(made, ec);
    });
    return fs::path(name);
  }();
  const fs::path archive = box / "in.zip", dest = box / "out";
  {
    FILE* f = std::fopen(archive.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const fs::path fromMemory = box / "memory";
  const bool unpacked = skindb::UnpackArchive(archive.string(), dest.string());
  const bool unpackedBytes = skindb::UnpackArchiveBytes(
      std::string(reinterpret_cast<const char*>(data), size), fromMemory.string());
  if (unpacked != unpackedBytes) std::abort();
  for (const auto& e : fs::directory_iterator(box)) {
    const std::string name = e.path().filename().string();
    if (name != "in.zip" && name != "out" && name != "memory")
      std::abort();  // written outside the folder
  }
  std::error_code ec;
  std::set<std::string> files, memoryFiles;
  if (fs::exists(dest, ec)) {
    std::size_t folders = 0;
    for (auto e = fs::recursive_directory_iterator(dest); e != fs::recursive_directory_iterator();
         ++e) {
      if (e->is_symlink() || !(e->is_regular_file() || e->is_directory())) std::abort();
      if (e->is_directory()) ++folders;
      if (static_cast<std::size_t>(e.depth()) + 1 > skindb::kMaxArchiveDepth + 1) std::abort();
      files.insert(fs::relative(e->path(), dest).string());
    }
    if (folders > skindb::kMaxArchiveFolders) std::abort();
  }
  if (fs::exists(fromMemory, ec))
    for (const auto& e : fs::recursive_directory_iterator(fromMemory))
      memoryFiles.insert(fs::relative(e.path(), fromMemory).string());
  if (files != memoryFiles) std::abort();
  fs::remove_all(dest, ec);
  fs::remove_all(fromMemory, ec);
  return 0;
}

// ZIP extraction of arbitrary bytes into a fresh temporary folder: whatever
// the archive says, nothing may appear outside that folder, and nothing but
// plain files and folders inside it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
  skindb::UnpackArchive(archive.string(), dest.string());
  for (const auto& e : fs::directory_iterator(box)) {
    const std::string name = e.path().filename().string();
    if (name != "in.zip" && name != "out") std::abort();  // written outside the folder
  }
  std::error_code ec;
  if (fs::exists(dest, ec)) {
    for (const auto& e : fs::recursive_directory_iterator(dest)) {
      if (e.is_symlink() || !(e.is_regular_file() || e.is_directory())) std::abort();
    }
  }
  fs::remove_all(dest, ec);
  return 0;
}

#pragma once
// Small helpers shared by the test programs.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

// A fresh, empty folder under the system's temporary folder, removed when
// the object goes away.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // The folder as the program's code expects it: ending with the separator.
  std::string Folder() const { return path_.string() + "/"; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);

// Runs a shell command line and collects what it writes to standard output
// (add "2>&1" to the line for standard error too). code is the exit status,
// -1 when the command did not exit normally or could not be started.
struct CommandRun {
  int code = -1;
  std::string output;
};
CommandRun RunCommand(const std::string& commandLine);

}  // namespace test

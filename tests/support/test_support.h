#pragma once
// Small helpers shared by the test programs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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

// Sets the environment variable `name` to *value, or removes it when value
// is null (test_process.cpp, test_process_win32.cpp).
void SetVariable(const char* name, const std::string* value);

// The lines of `text` without their line ends; a last line without one
// counts too.
std::vector<std::string> Lines(const std::string& text);

// Sets and unsets environment variables for as long as the object lives;
// each is put back as it was when it goes away. Only while no other thread
// of the test reads the environment.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();
  void Set(const char* name, const std::string& value);
  void Unset(const char* name);

 private:
  void Save(const char* name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace test

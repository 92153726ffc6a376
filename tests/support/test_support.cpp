#include "support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace test {

TempFolder::TempFolder() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("tavrel-test-" + std::to_string(rd()) + std::to_string(attempt));
    // False means the folder already exists, so one left by another run is never adopted and the
    // next attempt tries a new name.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

ScopedEnvironment::~ScopedEnvironment() {
  for (const auto& [name, value] : saved_) {
    SetVariable(name.c_str(), value ? &*value : nullptr);
  }
}

void ScopedEnvironment::Set(const char* name, const std::string& value) {
  Save(name);
  SetVariable(name, &value);
}

void ScopedEnvironment::Unset(const char* name) {
  Save(name);
  SetVariable(name, nullptr);
}

void ScopedEnvironment::Save(const char* name) {
  // Only the first change to a name is recorded, so setting it twice still restores the value from
  // before both.
  for (const auto& s : saved_)
    if (s.first == name) return;
  const char* value = std::getenv(name);
  saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    // Without a final newline end is npos and substr clamps the count: "a\nb" gives "a" and "b",
    // "a\n" just "a".
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

}  // namespace test

#include "server/publish/build_state.h"

#include <cstdio>
#include <sstream>
#include <system_error>
#include <vector>

#include "os/file_io.h"

namespace skindbserver {

namespace fs = std::filesystem;

namespace {

// Splits a line at tabs, every field kept: an empty last field (a name that
// is empty) still counts, so a line reads back as it was written.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    f.push_back(line.substr(start, tab - start));
  f.push_back(line.substr(start));
  return f;
}

// The state file is lines of tab-separated fields, and names may hold tabs
// and newlines. In the current format (the line "format\t2") every control
// byte and "%" of a field is written as "%HH"; a file without that line was
// written before escaping and is read with its fields as they are.
constexpr const char* kStateFormat = "2";
constexpr std::string_view kStateHeader = "# tavrel-skindb build state";

std::string EscapeField(const std::string& s) {
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '%') {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// False when `s` holds a "%" not followed by two hexadecimal digits.
bool UnescapeField(std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    const int high = i + 2 < s.size() ? HexDigit(s[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(s[i + 2]) : -1;
    if (low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  s = std::move(out);
  return true;
}

}  // namespace

StateRead LoadState(const fs::path& file, State* state, std::string* why) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return StateRead::Missing;
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!os::ReadWholeFile(file.string(), bytes, kMaxStateBytes, &error)) {
    if (why) *why = error;
    return fs::file_size(file, ec) > kMaxStateBytes ? StateRead::NotOurs : StateRead::Failed;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ParseState(text, state) ? StateRead::Read : StateRead::NotOurs;
}

bool ParseState(std::string_view text, State* state) {
  // Every version wrote this first line; a file without it is not ours.
  if (!text.starts_with(kStateHeader) || text.find('\0') != std::string_view::npos) return false;
  State s;
  std::istringstream in{std::string(text)};
  std::string line;
  bool escaped = false;
  while (std::getline(in, line)) {
    auto f = Fields(line);
    if (f.empty()) continue;
    if (f[0] == "format" && f.size() == 2) {
      escaped = f[1] == kStateFormat;
      continue;
    }
    bool damaged = false;
    if (escaped)
      for (std::string& field : f) damaged = damaged || !UnescapeField(field);
    if (damaged) continue;
    try {
      if (f[0] == "dt" && f.size() == 2)
        s.dateStamp = std::stoll(f[1]);
      else if (f[0] == "signature" && f.size() == 2)
        s.signature = f[1];
      else if (f[0] == "next" && f.size() == 3)
        s.nextCategory = std::stoi(f[1]), s.nextSkin = std::stoi(f[2]);
      else if (f[0] == "category" && f.size() == 3)
        s.categoryIds[f[2]] = std::stoi(f[1]);
      else if (f[0] == "skin" && f.size() == 7)
        s.skins[f[6]] = {std::stoi(f[1]), f[6], f[2], f[3], f[4], std::stoll(f[5]), {}, {}, {}};
      else if (f[0] == "left" && f.size() == 4)
        s.left[f[3]] = {std::stoi(f[1]), std::stoi(f[2])};
      else if (f[0] == "checker" && f.size() == 2)
        s.checker = f[1];
      else if (f[0] == "stamps" && f.size() == 3 && s.skins.count(f[2]))
        s.skins[f[2]].stamps = f[1];
      else if (f[0] == "finding" && f.size() == 4 && s.skins.count(f[3]))
        (f[1] == "error" ? s.skins[f[3]].errors : s.skins[f[3]].warnings).push_back(f[2]);
    } catch (const std::exception&) {
      // A damaged line is forgotten: the skin is published again under a new id.
    }
  }
  *state = std::move(s);
  return true;
}

std::string FormatState(const State& s) {
  std::string out = std::string(kStateHeader) + ": ids and content hashes of the last run\n";
  out += "format\t" + std::string(kStateFormat) + "\n";
  out += "dt\t" + std::to_string(s.dateStamp) + "\n";
  out += "signature\t" + EscapeField(s.signature) + "\n";
  out += "next\t" + std::to_string(s.nextCategory) + "\t" + std::to_string(s.nextSkin) + "\n";
  for (const auto& [name, id] : s.categoryIds)
    out += "category\t" + std::to_string(id) + "\t" + EscapeField(name) + "\n";
  for (const auto& [folder, k] : s.skins)
    out += "skin\t" + std::to_string(k.id) + "\t" + EscapeField(k.hash) + "\t" +
           EscapeField(k.screenshot) + "\t" + EscapeField(k.archive) + "\t" +
           std::to_string(k.date) + "\t" + EscapeField(folder) + "\n";
  // What lets a re-run skip reading and checking an unchanged skin, after
  // the skin lines (older versions of the program skip these lines).
  out += "checker\t" + EscapeField(s.checker) + "\n";
  for (const auto& [folder, k] : s.skins) {
    if (k.stamps.empty()) continue;
    out += "stamps\t" + EscapeField(k.stamps) + "\t" + EscapeField(folder) + "\n";
    for (const auto* list : {&k.errors, &k.warnings})
      for (const std::string& text : *list)
        out += std::string("finding\t") + (list == &k.errors ? "error" : "warning") + "\t" +
               EscapeField(text) + "\t" + EscapeField(folder) + "\n";
  }
  for (const auto& [folder, k] : s.left)
    out += "left\t" + std::to_string(k.id) + "\t" + std::to_string(k.builds) + "\t" +
           EscapeField(folder) + "\n";
  return out;
}

}  // namespace skindbserver

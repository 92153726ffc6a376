#include "server/publish/build_state.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace skindbserver {

namespace fs = std::filesystem;

namespace {

// Splits a line at tabs; an empty last field (an empty name) counts too.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  if (line.empty()) return f;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    f.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return f;
    start = tab + 1;
  }
}

// The state file is lines of tab-separated fields, and names may hold tabs
// and newlines. In the current format (the line "format\t2") every control
// byte and "%" of a field is written as "%HH"; a file without that line was
// written before escaping and is read with its fields as they are.
constexpr const char* kStateFormat = "2";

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

State LoadState(const fs::path& file) {
  std::ifstream in(file);
  return ParseState(in);
}

State ParseState(std::istream& in) {
  State s;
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
        s.skins[f[6]] = {std::stoi(f[1]), f[6], f[2], f[3], f[4], std::stoll(f[5])};
    } catch (const std::exception&) {
      // A damaged line is forgotten: the skin is published again under a new id.
    }
  }
  return s;
}

std::string FormatState(const State& s) {
  std::string out = "# tavrel-skindb build state: ids and content hashes of the last run\n";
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
  return out;
}

}  // namespace skindbserver

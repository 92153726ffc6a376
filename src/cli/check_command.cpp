#include "cli/check_command.h"

#include <cstdio>

#include "os/command_line.h"
#include "os/command_messages.h"
#include "skin/skin_check.h"
#include "skin/skin_loading.h"

namespace cli {

namespace {

constexpr const char* kCheckHelp =
    "Usage: tavrel check PATH [--convert] [--json]\n"
    "\n"
    "Checks a skin: PATH is its folder or its skin.xml. Every finding is one line,\n"
    "  error: FILE: what      the skin would not load, or not on the handheld\n"
    "  warning: FILE: what    it loads, but something will look wrong\n"
    "Exit code: 0 without errors, 1 with errors, 2 for a usage mistake.\n"
    "\n"
    "Options:\n"
    "  --convert   rewrite the bitmaps that are not 24-bit in place as 24-bit\n"
    "              images (as the program's conversion offer does), then check\n"
    "              again; what was rewritten is said on standard error. Only\n"
    "              files inside the skin folder are written: a bitmap named\n"
    "              with \"..\" out of it, or reached through a link that leads\n"
    "              out of it, is left as it is\n"
    "  --json      print the findings as a JSON array of\n"
    "              {\"severity\", \"file\", \"message\"} objects; a byte that is\n"
    "              not UTF-8 shows as U+FFFD, and a file name with such bytes\n"
    "              has them all in \"file_bytes\" (an array of numbers)\n"
    "  --help      show this text\n";

constexpr const char* kWho = "tavrel check";

int Usage(const std::string& message) { return os::UsageError(kWho, message); }

// Length of the well-formed UTF-8 sequence at text[at], or 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF or a sequence cut short).
std::size_t Utf8SequenceAt(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
  };
  const unsigned lead = byte(0);
  std::size_t length;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

bool IsUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// A JSON string literal of `text`. File names and texts read from skin.xml
// need not be UTF-8, and JSON text must be: each byte that does not start a
// well-formed sequence becomes U+FFFD.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out.append(text, at, length);
        }
    }
    at += length;
  }
  return out + "\"";
}

// The bytes of `text` as a JSON array of numbers.
std::string JsonBytes(const std::string& text) {
  std::string out = "[";
  for (std::size_t i = 0; i < text.size(); ++i)
    out += (i ? ", " : "") + std::to_string(static_cast<unsigned char>(text[i]));
  return out + "]";
}

const char* SeverityText(skin::CheckFinding::Severity s) {
  return s == skin::CheckFinding::Severity::Error ? "error" : "warning";
}

void Print(const skin::CheckResult& result, bool json) {
  if (json) {
    std::string out = "[";
    for (std::size_t i = 0; i < result.findings.size(); ++i) {
      const skin::CheckFinding& f = result.findings[i];
      out += (i ? ",\n " : "") + std::string("{\"severity\": ") +
             JsonString(SeverityText(f.severity)) + ", \"file\": " + JsonString(f.file) +
             (IsUtf8(f.file) ? "" : ", \"file_bytes\": " + JsonBytes(f.file)) +
             ", \"message\": " + JsonString(f.message) + "}";
    }
    std::printf("%s]\n", out.c_str());
    return;
  }
  for (const skin::CheckFinding& f : result.findings)
    std::printf("%s: %s: %s\n", SeverityText(f.severity), f.file.c_str(), f.message.c_str());
}

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
  static constexpr os::OptionRule kOptions[] = {
      {"--help", "-h", os::OptionValue::None, {}, {}, true},
      {"--convert"},
      {"--json"},
  };
  os::ParsedArguments parsed;
  std::string error;
  if (!os::ParseArguments(args, kOptions, &parsed, &error)) return Usage(error);
  if (parsed.Has("--help")) {
    std::fputs(kCheckHelp, stdout);
    return 0;
  }
  const bool convert = parsed.Has("--convert"), json = parsed.Has("--json");
  if (parsed.operands.size() > 1)
    return Usage("one PATH only (got \"" + parsed.operands[0] + "\" and \"" + parsed.operands[1] +
                 "\")");
  const std::string path = parsed.operands.empty() ? std::string() : parsed.operands[0];
  if (path.empty()) return Usage("PATH is missing: a skin folder or its skin.xml");

  const std::string xml = skin::SkinXmlPathFor(path);
  skin::CheckResult result = skin::CheckSkin(xml);
  if (convert && !result.not24Bit.empty()) {
    for (const skin::ConvertTarget& bitmap : result.not24Bit) {
      if (!bitmap.leftBecause.empty()) {
        os::CommandWarning(kWho, bitmap.path + ": not converted: " + bitmap.leftBecause);
        continue;
      }
      std::string why;
      if (skin::ConvertImageTo24Bit(bitmap.path, bitmap.maxPixels, &why))
        os::CommandNote(kWho, bitmap.path + ": converted to 24 bit");
      else
        os::CommandWarning(kWho, bitmap.path + ": not converted: " +
                                     (why.empty() ? "it could not be rewritten" : why));
    }
    result = skin::CheckSkin(xml);
  }
  Print(result, json);
  return result.HasErrors() ? 1 : 0;
}

}  // namespace cli

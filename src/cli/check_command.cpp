#include "cli/check_command.h"

#include <cstdio>

#include "os/command_line.h"
#include "os/command_messages.h"
#include "os/interrupts.h"
#include "skin/findings_json.h"
#include "skin/skin_check.h"
#include "skin/skin_loading.h"
#include "state/exact_text_face.h"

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

const char* SeverityText(skin::CheckFinding::Severity s) {
  return s == skin::CheckFinding::Severity::Error ? "error" : "warning";
}

void Print(const skin::CheckResult& result, bool json) {
  if (json) {
    std::printf("%s\n", skin::FindingsJson(result).c_str());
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
    // A file-size limit is said as the write error it is; SIGINT or SIGTERM
    // stop between two bitmaps, each one converted whole or not at all.
    os::CatchInterrupts();
    for (const skin::ConvertTarget& bitmap : result.not24Bit) {
      if (os::Interrupted()) {
        os::CommandWarning(kWho, bitmap.path + ": not converted: " + os::InterruptText());
        continue;
      }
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
  if (os::Interrupted()) {
    os::CommandError(kWho, os::InterruptText());
    return os::InterruptedExitCode();
  }
  if (auto inexact = state::InexactTextFaceWarning(); !inexact.empty())
    os::CommandWarning(kWho, inexact);
  return result.HasErrors() ? 1 : 0;
}

}  // namespace cli

#include "server/publish/build_summary.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "server/publish/catalogue_text.h"

namespace skindbserver {

namespace {

// The terminal's width in columns (80 when it does not say).
std::size_t Columns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The first `columns` characters of UTF-8 `text` (a line longer than the
// terminal would wrap, and "\r" would then rewrite only its last row).
std::string Cut(const std::string& text, std::size_t columns) {
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (shown++ == columns) return text.substr(0, i);
  }
  return text;
}

}  // namespace

BuildProgress::BuildProgress(std::size_t total)
    : total_(total), shown_(total > 0 && ::isatty(STDERR_FILENO) == 1) {
  Show({});
}

BuildProgress::~BuildProgress() {
  if (shown_) std::fputs("\r\033[K", stderr);
}

void BuildProgress::SkinDone(std::string_view folder) {
  ++done_;
  Show(folder);
}

void BuildProgress::Show(std::string_view last) {
  if (!shown_) return;
  std::string line = std::string(kBuildWho) + ": " + std::to_string(done_) + " of " +
                     std::to_string(total_) + " skins done";
  if (!last.empty()) line += " (" + TerminalText(last) + ")";
  std::fputs(("\r\033[K" + Cut(line, Columns() - 1)).c_str(), stderr);
  std::fflush(stderr);
}

void PrintBuildSummary(const BuildSummary& summary, std::FILE* out) {
  std::string counts =
      std::to_string(summary.rebuilt) + " redone, " + std::to_string(summary.broken) + " left out";
  if (!summary.withErrors.empty())
    counts += ", " + std::to_string(summary.withErrors.size()) + " with errors";
  std::fprintf(out, "%s: %d skins published (%s), catalogue %s, date stamp %lld\n", kBuildWho,
               summary.published, counts.c_str(),
               summary.catalogueChanged ? "updated" : "unchanged",
               static_cast<long long>(summary.dateStamp));
  for (const auto& [reports, label] :
       {std::pair{&summary.leftOut, "left out"}, std::pair{&summary.withErrors, "error"},
        std::pair{&summary.warned, "warning"}})
    for (const SkinReport& r : *reports)
      for (const std::string& line : r.lines)
        std::fprintf(out, "%s: %s: %s\n", label, TerminalText(r.folder).c_str(),
                     TerminalText(line).c_str());
  const GalleryReport& g = summary.galleryReport;
  if (summary.gallery)
    std::fprintf(out, "%s: gallery: %d files written, %d removed\n", kBuildWho, g.written,
                 g.removed);
  else if (g.removed > 0)
    std::fprintf(out, "%s: gallery: off, %d files of an earlier one removed\n", kBuildWho,
                 g.removed);
}

}  // namespace skindbserver

#include "app/info_dialog.h"

#include <vector>

#include "app/program_texts.h"
#include "modules/module_hooks.h"
#include "os/embedded_assets.h"
#include "platform/ui.h"
#include "skin/skin.h"
#include "state/app_state.h"
#include "state/object_ids.h"

namespace app {

namespace {

constexpr unsigned kDialogFlags = ui::kWindowTitleBar | ui::kWindowSystemMenu;

// The paragraphs of a licence file: blocks separated by empty lines, each
// block's lines joined by single spaces (the text field wraps them again).
// Lines of a block that `keepLines` says stand alone stay separate.
std::vector<std::vector<std::string>> Paragraphs(std::string_view asset) {
  auto bytes = os::EmbeddedAsset(asset);
  std::string text(bytes.begin(), bytes.end());
  std::vector<std::vector<std::string>> out(1);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    std::size_t lead = line.find_first_not_of(' ');
    if (lead == std::string::npos) {
      if (!out.back().empty()) out.emplace_back();
      continue;
    }
    out.back().push_back(line.substr(lead));
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += (s.empty() ? "" : " ") + l;
  return s;
}

// Collapses runs of spaces ("Jean-loup Gailly        Mark Adler").
std::string Words(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  return out;
}

}  // namespace

std::string LoadedSkinText() {
  const skin::Skin& s = skin::TheSkin();
  std::string text = s.name + " " + s.version;
  if (!s.author.empty()) text += "\r\nfrom " + s.author;
  return text;
}

std::string ActiveSimulationText() {
  if (state::App().ActiveModule.load() != 0) {
    const modules::ModuleHooks& m = modules::TheModuleHooks();
    return m.activeName + " " + m.activeVersion + "\r\nfrom " + m.activeAuthor;
  }
  return "Vantiro 1.7\r\nfrom Halvek\r\n(embedded)";
}

std::string ExpatLicenceText() {
  // Two copyright lines, then the permission paragraph, the notice condition
  // and the warranty disclaimer.
  const auto p = Paragraphs("licences/expat.txt");
  if (p.size() < 4 || p[0].size() < 2) return {};
  return p[0][0] + "\r\n" + p[0][1] + "\r\n\r\n" + Joined(p[1]) + "\r\n\r\n" + Joined(p[2]) +
         "\r\n\r\n" + Joined(p[3]);
}

std::string ZlibLicenceText() {
  // The copyright line, the disclaimer, the permission paragraph and the three
  // numbered conditions, then the two authors' contact lines.
  const auto p = Paragraphs("licences/zlib.txt");
  if (p.size() < 5 || p[3].empty() || p[4].size() < 2) return {};
  std::string text =
      Joined(p[0]) + "\r\n\r\n" + Joined(p[1]) + "\r\n\r\n" + Joined(p[2]) + "\r\n\r\n";
  std::vector<std::string> condition;
  auto flush = [&] {
    if (!condition.empty()) text += Joined(condition) + "\r\n\r\n";
    condition.clear();
  };
  for (const std::string& line : p[3]) {
    if (line.size() > 2 && line[0] >= '1' && line[0] <= '9' && line[1] == '.') flush();
    condition.push_back(line);
  }
  flush();
  // "Jean-loup Gailly        Mark Adler" over "jloup@...    madler@...":
  // one contact line per author.
  const std::string names = Words(p[4][0]), mails = Words(p[4][1]);
  const std::size_t mailSplit = mails.find(' ');
  const std::size_t nameSplit = names.find(" Mark");
  if (mailSplit == std::string::npos || nameSplit == std::string::npos) return text;
  text += names.substr(0, nameSplit) + " " + mails.substr(0, mailSplit) + "\r\n" +
          names.substr(nameSplit + 1) + " " + mails.substr(mailSplit + 1);
  return text;
}

std::string LibzipLicenceText() {
  // The upstream part of the Debian copyright file: from "Upstream Authors:"
  // to the Debian packaging's own notice. Lines the authors wrapped (long
  // ones) are joined again; short lines (names, headings) and numbered
  // conditions keep their own lines.
  const auto p = Paragraphs("licences/libzip.txt");
  std::string text;
  bool inside = false;
  for (const auto& paragraph : p) {
    if (paragraph.empty()) continue;
    if (paragraph[0] == "Upstream Authors:") inside = true;
    if (paragraph[0].starts_with("The Debian packaging")) break;
    if (!inside) continue;
    std::string block;
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
      const std::string& line = paragraph[i];
      const bool numbered = line.size() > 2 && line[0] >= '1' && line[0] <= '9' && line[1] == '.';
      const bool continues = i > 0 && !numbered && paragraph[i - 1].size() >= 50;
      block += (i == 0 ? "" : continues ? " " : "\r\n") + line;
    }
    text += (text.empty() ? "" : "\r\n\r\n") + block;
  }
  return text.empty() ? text : "libzip\r\n\r\n" + text;
}

std::string ZlibAndLibzipLicenceText() {
  return "zlib\r\n\r\n" + ZlibLicenceText() + "\r\n\r\n\r\n" + LibzipLicenceText();
}

void OpenInfoWindow() {
  const int w = ids::kInfoWindow;
  if (ui::IsWindow(w)) ui::CloseWindow(w);
  if (!ui::OpenWindow(w, {0, 0, 350, 260}, kInfoWindowTitle,
                      kDialogFlags | ui::kWindowCentredOnParent, ids::kMainWindow))
    return;
  ui::AddFrame(w, 0, {10, 10, 150, 70}, "Loaded Skin");
  // Long names and authors wrap inside their frames.
  ui::AddText(w, ids::kInfoSkinText, {20, 30, 130, 40}, LoadedSkinText(),
              ui::kTextCentred | ui::kTextWrap);
  ui::AddFrame(w, 0, {10, 100, 150, 80}, "Active Plugin");
  ui::AddText(w, ids::kInfoSimulationText, {20, 120, 130, 50}, ActiveSimulationText(),
              ui::kTextCentred | ui::kTextWrap);
  ui::AddFrame(w, 0, {180, 10, 160, 170}, "This Program uses...");
  ui::AddText(w, 0, {10, 190, 330, 20}, kCopyrightNotice, ui::kTextCentred);
  ui::AddButton(w, ids::kInfoOkButton, {10, 220, 330, 30}, "OK", ui::kButtonDefault);
  ui::AddButton(w, ids::kInfoToolkitButton, {190, 30, 140, 30}, kToolkitCredit);
  ui::AddButton(w, ids::kInfoZlibButton, {190, 60, 140, 30}, kZlibCredit);
  ui::AddButton(w, ids::kInfoExpatButton, {190, 90, 140, 30}, kExpatCredit);
}

void ShowLicence(std::string_view title, std::string_view text) {
  const int w = ids::kLicenceWindow;
  if (ui::IsWindow(w)) ui::CloseWindow(w);
  // Owned by the main window, so the window manager keeps it above it.
  if (!ui::OpenWindow(w, {0, 0, 600, 400}, title, kDialogFlags | ui::kWindowCentred,
                      ids::kMainWindow))
    return;
  ui::AddText(w, 0, {10, 10, 580, 380}, text, ui::kTextBorder | ui::kTextWrap);
}

}  // namespace app

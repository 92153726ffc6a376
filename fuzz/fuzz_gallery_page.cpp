// The gallery's HTML text and page writer, on arbitrary texts of a skin
// (name, author, version, a category's name, a finding; split at NUL bytes).
// Every page must stay well-formed and keep each text as text: no tag or
// character reference the same pages with plain texts do not have, only
// well-formed UTF-8 and no control character but the line end, every
// bidirectional embedding and isolate closed in the order it was opened,
// and the name shown in its <bdi>.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/publish/gallery_pages.h"
#include "server/publish/html_text.h"
#include "text/bidi_controls.h"
#include "text/utf8.h"

namespace {

using namespace skindbserver;

std::vector<std::string> Pages(const std::vector<std::string>& texts) {
  GalleryData data;
  data.categories.push_back({1, texts[3]});
  GallerySkin s;
  s.id = 7;
  s.name = texts[0];
  s.author = texts[1];
  s.version = texts[2];
  s.folder = texts[0];
  s.hash = "0123456789ab";
  s.screenshot = "7-0123456789ab.png";
  s.archive = "7-0123456789ab.zip";
  s.date = 1700000000;
  s.archiveBytes = 12345;
  s.categories = {1};
  s.errors = {texts[4]};
  s.warnings = {texts[4]};
  data.skins.push_back(s);
  const std::vector<const GallerySkin*> skins = {&data.skins[0]};
  return {IndexPage(data), CategoryPage(data.categories[0], skins, 1, 1),
          SkinPage(data, data.skins[0], {{1, 1}})};
}

// The tag names and character references of a page.
void Markup(const std::string& page, std::set<std::string>& tags, std::set<std::string>& refs) {
  for (std::size_t at = 0; at < page.size(); ++at) {
    if (page[at] == '<') {
      std::size_t end = at + 1;
      if (end < page.size() && page[end] == '/') ++end;
      const std::size_t start = end;
      while (end < page.size() &&
             (std::isalnum(static_cast<unsigned char>(page[end])) || page[end] == '!'))
        ++end;
      tags.insert(page.substr(start, end - start));
    } else if (page[at] == '&') {
      refs.insert(page.substr(at, page.find(';', at) - at));
    }
  }
}

void CheckText(const std::string& page) {
  for (std::size_t pos = 0; pos < page.size();) {
    const text::Utf8Char c = text::DecodeUtf8(page, pos);
    if (!c.valid) std::abort();
    if ((c.codePoint < 0x20 && c.codePoint != '\n') || (c.codePoint >= 0x7F && c.codePoint < 0xA0))
      std::abort();
    pos += c.length;
  }
  // Balanced already: balancing changes nothing.
  if (text::BalancedBidi(page) != page) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> texts(5);
  std::size_t field = 0;
  for (std::size_t i = 0; i < size && field < texts.size(); ++i) {
    if (data[i] == 0)
      ++field;
    else
      texts[field] += static_cast<char>(data[i]);
  }
  static const std::vector<std::string> plain = Pages({"N", "A", "V", "C", "F: w"});
  static std::set<std::string> plainTags, plainRefs;
  if (plainTags.empty())
    for (const std::string& page : plain) Markup(page, plainTags, plainRefs);
  const std::vector<std::string> pages = Pages(texts);
  for (const std::string& page : pages) {
    std::set<std::string> tags, refs;
    Markup(page, tags, refs);
    for (const std::string& t : tags)
      if (!plainTags.count(t)) std::abort();
    for (const std::string& r : refs)
      if (!plainRefs.count(r) && r != "&amp" && r != "&lt" && r != "&gt" && r != "&quot" &&
          r != "&#39")
        std::abort();
    CheckText(page);
  }
  if (pages[2].find("<h1>" + HtmlName(texts[0])) == std::string::npos) std::abort();
  return 0;
}

#include "server/publish/gallery_pages.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <map>
#include <string_view>

#include "server/publish/html_text.h"
#include "skindb/paging.h"
#include "text/bidi_controls.h"
#include "text/utf8.h"

namespace skindbserver {

namespace {

constexpr const char* kSiteName = "Vantiro skins";

// The start of every page: `up` leads from the page's folder to OUT_DIR
// ("" for index.html, "../" below it); `trail` is the breadcrumb after the
// site's name (HTML), `title` the window title (plain text, escaped here).
std::string Head(const std::string& up, const std::string& title, const std::string& trail) {
  std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  h += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  h += "<meta name=\"generator\" content=\"" + std::string(kGalleryMark) + "\">\n";
  h += "<title>" + HtmlText(title) + "</title>\n";
  h += "<link rel=\"stylesheet\" href=\"" + up + "gallery.css\">\n";
  h += "<script src=\"" + up + "gallery.js\" defer></script>\n</head>\n<body>\n";
  h += "<header><nav aria-label=\"Breadcrumb\"><a href=\"" + up + "index.html\">" + kSiteName +
       "</a>" + trail + "</nav></header>\n<main>\n";
  return h;
}

// The preview page (`tavrel-skindb serve --previews`) is linked once
// gallery.js has seen that the server offers it.
std::string Foot(const std::string& up) {
  return "</main>\n<footer><p>Every picture is drawn by Tavrel's renderer as the cartridge "
         "menu draws the skin, at its own size.</p>\n<p id=\"preview-link\" hidden><a href=\"" +
         up +
         "preview\">Preview your own skin</a>: upload its ZIP archive and see its six views "
         "and what the checker finds.</p></footer>\n</body>\n</html>\n";
}

std::string Number(std::int64_t n) { return std::to_string(n); }

// The file name a browser saves a skin's archive under: the skin's name,
// without what a file name cannot hold (separators, control characters, the
// characters other systems refuse), and ".zip"; "skin.zip" for a name left
// empty.
std::string DownloadName(const std::string& name) {
  std::string file;
  for (std::size_t i = 0; i < name.size();) {
    const text::Utf8Char read = text::DecodeUtf8(name, i);
    const std::size_t length = read.valid ? read.length : 1;
    // A bidirectional control in a file name would show its ending reversed
    // ("piz.exe"); it is left out.
    if (read.valid && text::IsBidiControl(read.codePoint)) {
      i += length;
      continue;
    }
    const char c = name[i];
    const auto u = static_cast<unsigned char>(c);
    if (length == 1)
      file += (u < 0x20 || u == 0x7F ||
               std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
                  ? '_'
                  : c;
    else
      file.append(name, i, length);
    i += length;
  }
  const std::size_t first = file.find_first_not_of(" .");
  file = first == std::string::npos ? std::string() : file.substr(first);
  while (!file.empty() && (file.back() == ' ' || file.back() == '.')) file.pop_back();
  return (file.empty() ? std::string("skin") : file) + ".zip";
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One skin in a list: its screenshot, name and author, linked to its page.
std::string Card(const GallerySkin& s, const std::string& up, int headingLevel) {
  const std::string page = up + "skin/" + SkinPageName(s.id);
  const std::string h = "h" + std::to_string(headingLevel);
  std::string c = "<li class=\"card\" data-name=\"" + HtmlText(text::BalancedBidi(s.name)) + "\">";
  c += "<a href=\"" + page + "\"><img src=\"" + up + "scsmall/" + HtmlText(s.screenshot) +
       "\" width=\"150\" height=\"230\" alt=\"Main Menu of " + HtmlIsolated(s.name) + "\"></a>";
  c += "<" + h + "><a href=\"" + page + "\">" + HtmlName(s.name) + "</a></" + h + ">";
  if (!s.author.empty()) c += "<p class=\"author\">by " + HtmlName(s.author) + "</p>";
  return c + "</li>\n";
}

// The filter box the script shows; hidden without the script.
std::string FilterBox() {
  return "<p class=\"filter\" hidden><label for=\"filter\">Filter by name</label> "
         "<input type=\"search\" id=\"filter\" autocomplete=\"off\"> "
         "<span id=\"filter-count\" aria-live=\"polite\"></span></p>\n";
}

// "<< < Page n of m > >>" as the in-program browser's paging buttons.
std::string Pager(std::int32_t category, int page, int pageCount) {
  if (pageCount <= 1) return {};
  const skindb::PagingButtons b = skindb::PagingButtonStates(page, pageCount);
  auto step = [&](bool on, int to, const char* label, const char* rel) {
    if (!on) return "<span class=\"off\">" + std::string(label) + "</span>";
    std::string a = "<a href=\"" + CategoryPageName(category, to) + "\"";
    if (rel[0] != '\0') a += " rel=\"" + std::string(rel) + "\"";
    return a + ">" + label + "</a>";
  };
  return "<nav class=\"pager\" aria-label=\"Pages\">" + step(b.first, 1, "« First", "") +
         step(b.previous, page - 1, "‹ Previous", "prev") + "<span class=\"at\">Page " +
         Number(page) + " of " + Number(pageCount) + "</span>" +
         step(b.next, page + 1, "Next ›", "next") + step(b.last, pageCount, "Last »", "") +
         "</nav>\n";
}

// The date of `seconds` in UTC: "2026-12-25", or with `exact` the whole
// time as a <time> element's datetime ("2026-12-25T19:06:35Z").
std::string DateText(std::int64_t seconds, bool exact) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  if (exact)
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  else
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

std::string SizeText(std::uint64_t bytes) {
  char text[32];
  if (bytes < 1024)
    std::snprintf(text, sizeof text, "%" PRIu64 " bytes", bytes);
  else if (bytes < 1024 * 1024)
    std::snprintf(text, sizeof text, "%.0f KiB", static_cast<double>(bytes) / 1024);
  else
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024 * 1024));
  return text;
}

std::string Findings(const GallerySkin& s) {
  std::string f = "<section>\n<h2>Checker findings</h2>\n";
  if (s.errors.empty() && s.warnings.empty())
    return f + "<p>None: <code>tavrel check</code> finds nothing to warn of.</p>\n</section>\n";
  if (!s.errors.empty())
    f += "<p>The program shows this skin, but the handheld would not load it: <code>tavrel "
         "check</code> finds " +
         Plural(s.errors.size(), "error", "errors") + ".</p>\n";
  else
    f += "<p>The skin loads; <code>tavrel check</code> warns of " +
         Plural(s.warnings.size(), "thing", "things") + ".</p>\n";
  f += "<ul class=\"findings\">\n";
  for (const std::string& e : s.errors)
    f += "<li><strong>Error:</strong> " + HtmlName(e) + "</li>\n";
  for (const std::string& w : s.warnings) f += "<li>Warning: " + HtmlName(w) + "</li>\n";
  return f + "</ul>\n</section>\n";
}

std::string Views(const GallerySkin& s) {
  std::string v = "<section>\n<h2>The six views</h2>\n<ul class=\"views\">\n";
  for (int view = 1; view <= 6; ++view)
    v += "<li><figure class=\"picture\"><img src=\"../views/" + HtmlText(ViewImageName(s, view)) +
         "\" width=\"256\" height=\"392\" alt=\"" + kViewTitles[view - 1] + " of " +
         HtmlIsolated(s.name) + ": top and bottom screen\"><figcaption>" + Number(view) + " · " +
         kViewTitles[view - 1] + "</figcaption></figure></li>\n";
  return v + "</ul>\n</section>\n";
}

}  // namespace

std::string CategoryPageName(std::int32_t category, int page) {
  return Number(category) + (page > 1 ? "-" + Number(page) : std::string()) + ".html";
}

std::string SkinPageName(std::int32_t skin) { return Number(skin) + ".html"; }

std::string OverviewImageName(const GallerySkin& s) {
  return Number(s.id) + "-" + s.hash + "-overview.png";
}

std::string ViewImageName(const GallerySkin& s, int view) {
  return Number(s.id) + "-" + s.hash + "-" + kViewSuffixes[view - 1] + ".png";
}

std::string IndexPage(const GalleryData& data) {
  std::map<std::int32_t, std::size_t> counts;
  for (const GallerySkin& s : data.skins)
    for (std::int32_t c : s.categories) ++counts[c];
  std::string p = Head("", kSiteName, "");
  p += "<h1>" + std::string(kSiteName) + "</h1>\n<p>" + Plural(data.skins.size(), "skin", "skins") +
       " in " + Plural(data.categories.size(), "category", "categories") +
       ", each shown as the cartridge menu draws it.</p>\n";
  p += "<section>\n<h2>Categories</h2>\n<ul class=\"categories\">\n";
  for (const GalleryCategory& c : data.categories)
    p += "<li><a href=\"category/" + CategoryPageName(c.id, 1) + "\">" + HtmlName(c.name) +
         "</a> <span class=\"count\">(" + Number(static_cast<std::int64_t>(counts[c.id])) +
         ")</span></li>\n";
  p += "</ul>\n</section>\n<section>\n<h2>Newest skins</h2>\n";
  std::vector<const GallerySkin*> newest;
  for (const GallerySkin& s : data.skins) newest.push_back(&s);
  std::stable_sort(newest.begin(), newest.end(), [](const GallerySkin* a, const GallerySkin* b) {
    return a->date != b->date ? a->date > b->date : a->id > b->id;
  });
  if (newest.size() > static_cast<std::size_t>(skindb::kSkinsPerPage))
    newest.resize(skindb::kSkinsPerPage);
  if (newest.empty())
    p += "<p>No skins are published yet.</p>\n";
  else
    p += FilterBox() + "<ul class=\"cards\">\n";
  for (const GallerySkin* s : newest) p += Card(*s, "", 3);
  if (!newest.empty()) p += "</ul>\n";
  return p + "</section>\n" + Foot("");
}

std::string CategoryPage(const GalleryCategory& category,
                         const std::vector<const GallerySkin*>& skins, int page, int pageCount) {
  std::string title = text::Isolated(category.name) + " – " + kSiteName;
  if (pageCount > 1) title += ", page " + Number(page);
  std::string p = Head("../", title, " › " + HtmlName(category.name));
  p += "<h1>" + HtmlName(category.name) + "</h1>\n";
  if (skins.empty()) return p + "<p>No skins in this category yet.</p>\n" + Foot("../");
  p += Pager(category.id, page, pageCount) + FilterBox() + "<ul class=\"cards\">\n";
  for (const GallerySkin* s : skins) p += Card(*s, "../", 2);
  return p + "</ul>\n" + Pager(category.id, page, pageCount) + Foot("../");
}

std::string SkinPage(const GalleryData& data, const GallerySkin& s,
                     const std::vector<SkinPlace>& places) {
  std::map<std::int32_t, const GalleryCategory*> byId;
  for (const GalleryCategory& c : data.categories) byId[c.id] = &c;
  std::string trail;
  if (!places.empty() && byId.count(places[0].category))
    trail = " › <a href=\"../category/" + CategoryPageName(places[0].category, places[0].page) +
            "\">" + HtmlName(byId[places[0].category]->name) + "</a>";
  std::string p =
      Head("../", text::Isolated(s.name) + " – " + kSiteName, trail + " › " + HtmlName(s.name));
  p += "<h1>" + HtmlName(s.name);
  if (!s.version.empty()) p += " <span class=\"version\">" + HtmlName(s.version) + "</span>";
  p += "</h1>\n<p class=\"byline\">";
  if (!s.author.empty()) p += "by " + HtmlName(s.author) + " · ";
  p += "published <time datetime=\"" + DateText(s.date, true) + "\">" + DateText(s.date, false) +
       "</time></p>\n";
  p += "<p class=\"download\"><a class=\"button\" href=\"../skinzip/" + HtmlText(s.archive) +
       "\" download=\"" + HtmlText(DownloadName(s.name)) + "\">Download the skin (ZIP, " +
       SizeText(s.archiveBytes) + ")</a></p>\n";
  p +=
      "<section>\n<h2>Overview</h2>\n<p class=\"picture\"><img class=\"overview\" src=\"../views/" +
      HtmlText(OverviewImageName(s)) + "\" width=\"792\" height=\"602\" alt=\"Overview of " +
      HtmlIsolated(s.name) + ": the Main Menu, the bottom screens of the other views and the " +
      "skin's information\"></p>\n</section>\n";
  p += Views(s) + Findings(s);
  p += "<section>\n<h2>Categories</h2>\n<ul class=\"categories\">\n";
  for (const SkinPlace& place : places)
    if (byId.count(place.category))
      p += "<li><a href=\"../category/" + CategoryPageName(place.category, place.page) + "\">" +
           HtmlName(byId[place.category]->name) + "</a></li>\n";
  return p + "</ul>\n</section>\n" + Foot("../");
}

}  // namespace skindbserver

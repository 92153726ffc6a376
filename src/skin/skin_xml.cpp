#include "skin/skin_xml.h"

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>

#include "os/entry_kind.h"
#include "os/file_io.h"
#include "skin/colour_text.h"
#include "skin/xml_text_repair.h"
#include "text/utf8.h"

namespace skin {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The direct children of <skin> that the format knows, first occurrence of
// each: their attributes and their text content.
struct Element {
  // Tells an element already taken from an entry the map has only just created, so a repeat can be
  // ignored.
  bool seen = false;
  std::map<std::string, std::string> attributes;
  std::string text;
};

// Passed to the three expat callbacks as their user data; it lives for one parse.
struct ParseState {
  // The number of open elements: 1 inside the root, 2 inside one of its children.
  int depth = 0;
  bool rootIsSkin = false;
  std::map<std::string, Element> elements;
  // Points into the map above. That stays valid while other elements are added, because std::map
  // does not move its entries.
  Element* collecting = nullptr;  // the element whose text is being gathered
  int collectingDepth = 0;
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* st = static_cast<ParseState*>(data);
  ++st->depth;
  if (st->depth == 1) {
    // Another root name does not stop the parse; its children are skipped and every value comes
    // out empty.
    st->rootIsSkin = std::string_view(name) == "skin";
    return;
  }
  // Elements nested deeper get no entry, but their text still goes to the child around them: a
  // skin-name holding "A" and a nested element with "B" reads as "AB".
  if (st->depth != 2 || !st->rootIsSkin) return;
  Element& e = st->elements[name];
  // Returns with nothing being collected, so the text of a repeated element is dropped along with
  // its attributes.
  if (e.seen) return;
  e.seen = true;
  // Expat passes names and values in turn and ends the list with a null name.
  for (const XML_Char** a = attributes; a[0]; a += 2) e.attributes.emplace(a[0], a[1]);
  st->collecting = &e;
  st->collectingDepth = 2;
}

void XMLCALL OnEnd(void* data, const XML_Char*) {
  auto* st = static_cast<ParseState*>(data);
  // Compared before the depth goes down, while it still counts the closing element. The end of a
  // nested element, at depth 3 or more, leaves the collecting on.
  if (st->collecting && st->depth == st->collectingDepth) st->collecting = nullptr;
  --st->depth;
}

void XMLCALL OnText(void* data, const XML_Char* s, int len) {
  auto* st = static_cast<ParseState*>(data);
  // Expat may deliver one text in several runs, none of them null-terminated, so each is appended
  // by its length.
  if (st->collecting) st->collecting->text.append(s, static_cast<std::size_t>(len));
}

}  // namespace

// The element and attribute names here have to match those that ParseSkinXmlValues looks up, or a
// written value would not be read back.
std::string FormatSkinXml(const SkinXmlValues& v) {
  std::string t;
  // Appends one element without content: window-fill with the colour FF0000 gives the attribute
  // colour="FF0000" and closes itself. The values come as pointers, so no string is copied for the
  // list.
  auto empty = [&t](std::string_view element,
                    std::initializer_list<std::pair<std::string_view, const std::string*>> attrs) {
    t += '<';
    t += element;
    for (const auto& [name, value] : attrs) {
      t += ' ';
      t += name;
      t += "=\"";
      t += *value;
      t += '"';
    }
    t += " />";
  };
  t += "<?xml version=\"1.0\"?>\r\n\r\n";
  t += "<skin><skin-name>" + v.name + "</skin-name><skin-author>" + v.author +
       "</skin-author><skin-version>" + v.version + "</skin-version>\r\n";
  empty("top-bitmap", {{"file", &v.topBitmap}});
  empty("bottom-bitmap", {{"file", &v.bottomBitmap}});
  empty("menu-icon-bitmap",
        {{"file", &v.menuIconBitmap}, {"transparent-colour", &v.menuIconTransparent}});
  empty("scrollbar-bitmap",
        {{"file", &v.scrollbarBitmap}, {"transparent-colour", &v.scrollbarTransparent}});
  empty("cheat-icon-bitmap",
        {{"file", &v.cheatIconBitmap}, {"transparent-colour", &v.cheatIconTransparent}});
  // Ends the line that holds the bitmap elements; the colour elements share the next one.
  t += kCrLf;
  empty("window-fill", {{"colour", &v.windowFill}});
  empty("button-fill", {{"colour", &v.buttonFill}});
  empty("window-border", {{"colour", &v.windowBorder}});
  empty("text-list", {{"colour", &v.textList}});
  empty("text-window", {{"colour", &v.textWindow}});
  empty("text-status", {{"colour", &v.textStatus}});
  empty("selection", {{"colour", &v.selectionColour}, {"transparency", &v.selectionTransparency}});
  t += kCrLf;
  t += "</skin>\r\n";
  return t;
}

os::Result<void> WriteSkinXml(const std::string& path, const SkinXmlValues& values) {
  std::string error;
  if (!os::WriteFileAtomic(path, FormatSkinXml(values), &error)) return os::Fail(error);
  return os::Ok();
}

os::Result<SkinXmlValues> ParseSkinXmlValues(std::span<const std::uint8_t> bytes) {
  const std::string unrepaired = NormaliseLines(bytes, ByteEncoding::Utf8OrWindows1252);
  if (unrepaired.empty()) {
    return os::Fail("the file is empty");
  }
  std::string text = unrepaired;
  RepairAmpersands(text);
  text += kCrLf;

  // The text is UTF-8 by now, whatever its declaration says.
  ParseState st;
  XmlError error;
  if (!ParseXmlText(text, &st, OnStart, OnEnd, OnText, &error)) {
    // Every line of the text ends with CR LF: a place past the last one is
    // the end of the file (an element never closed).
    const long lines = static_cast<long>(std::count(unrepaired.begin(), unrepaired.end(), '\n'));
    if (error.line > lines) return os::Fail("at the end of the file: " + error.reason);
    return os::Fail("line " + std::to_string(error.line) + ", column " +
                    std::to_string(UnrepairedColumn(unrepaired, error.line, error.byteColumn)) +
                    ": " + error.reason);
  }

  auto text_of = [&](const char* element) -> std::string {
    auto it = st.elements.find(element);
    return it == st.elements.end() ? std::string() : it->second.text;
  };
  auto attr = [&](const char* element, const char* attribute) -> std::string {
    auto it = st.elements.find(element);
    if (it == st.elements.end()) return {};
    auto a = it->second.attributes.find(attribute);
    return a == it->second.attributes.end() ? std::string() : a->second;
  };
  SkinXmlValues v;
  v.name = text_of("skin-name");
  v.author = text_of("skin-author");
  v.version = text_of("skin-version");
  v.topBitmap = attr("top-bitmap", "file");
  v.bottomBitmap = attr("bottom-bitmap", "file");
  v.menuIconBitmap = attr("menu-icon-bitmap", "file");
  v.scrollbarBitmap = attr("scrollbar-bitmap", "file");
  v.cheatIconBitmap = attr("cheat-icon-bitmap", "file");
  v.menuIconTransparent = attr("menu-icon-bitmap", "transparent-colour");
  v.scrollbarTransparent = attr("scrollbar-bitmap", "transparent-colour");
  v.cheatIconTransparent = attr("cheat-icon-bitmap", "transparent-colour");
  v.windowFill = attr("window-fill", "colour");
  v.buttonFill = attr("button-fill", "colour");
  v.windowBorder = attr("window-border", "colour");
  v.textList = attr("text-list", "colour");
  v.textWindow = attr("text-window", "colour");
  v.textStatus = attr("text-status", "colour");
  v.selectionColour = attr("selection", "colour");
  v.selectionTransparency = attr("selection", "transparency");
  return v;
}

std::int32_t ParseTransparencyLevel(std::string_view text) { return DecimalValue(text); }

os::Result<ParsedSkin> ParseSkinXml(std::span<const std::uint8_t> bytes) {
  const os::Result<SkinXmlValues> v = ParseSkinXmlValues(bytes);
  if (!v) return os::Fail(v.why());
  ParsedSkin p;
  p.name = v->name;
  p.author = v->author;
  p.version = v->version;
  p.topBitmap = v->topBitmap;
  p.bottomBitmap = v->bottomBitmap;
  p.menuIconBitmap = v->menuIconBitmap;
  p.scrollbarBitmap = v->scrollbarBitmap;
  p.cheatIconBitmap = v->cheatIconBitmap;
  p.menuIconTransparent = ColourFromHex(v->menuIconTransparent);
  p.scrollbarTransparent = ColourFromHex(v->scrollbarTransparent);
  p.cheatIconTransparent = ColourFromHex(v->cheatIconTransparent);
  p.windowFill = ColourFromHex(v->windowFill);
  p.windowBorder = ColourFromHex(v->windowBorder);
  p.buttonFill = ColourFromHex(v->buttonFill);
  p.textWindow = ColourFromHex(v->textWindow);
  p.textList = ColourFromHex(v->textList);
  p.textStatus = ColourFromHex(v->textStatus);
  p.selectionColour = ColourFromHex(v->selectionColour);
  p.selectionTransparency = DecimalValue(v->selectionTransparency);
  return p;
}

void StoreSkin(const ParsedSkin& p) {
  Skin& s = TheSkin();
  constexpr auto relaxed = std::memory_order_relaxed;
  s.name = p.name;
  s.author = p.author;
  s.version = p.version;
  s.topBitmap = p.topBitmap;
  s.bottomBitmap = p.bottomBitmap;
  s.menuIconBitmap = p.menuIconBitmap;
  s.scrollbarBitmap = p.scrollbarBitmap;
  s.cheatIconBitmap = p.cheatIconBitmap;
  s.menuIconTransparent.store(p.menuIconTransparent, relaxed);
  s.scrollbarTransparent.store(p.scrollbarTransparent, relaxed);
  s.cheatIconTransparent.store(p.cheatIconTransparent, relaxed);
  s.windowFill.store(p.windowFill, relaxed);
  s.windowBorder.store(p.windowBorder, relaxed);
  s.buttonFill.store(p.buttonFill, relaxed);
  s.textWindow.store(p.textWindow, relaxed);
  s.textList.store(p.textList, relaxed);
  s.textStatus.store(p.textStatus, relaxed);
  s.selectionColour.store(p.selectionColour, relaxed);
  s.selectionTransparency.store(p.selectionTransparency, relaxed);
}

os::Result<void> ReadSkinXmlText(std::span<const std::uint8_t> bytes) {
  const os::Result<ParsedSkin> parsed = ParseSkinXml(bytes);
  if (!parsed) return os::Fail(parsed.why());
  StoreSkin(*parsed);
  return os::Ok();
}

std::string MissingFileReason(const std::string& path) {
  const std::string folder = os::FolderOf(path);
  if (!folder.empty() && os::KindOfTarget(folder) != os::EntryKind::kFolder)
    return "The folder \"" + folder + "\" does not exist.";
  if (os::FileNameOf(path) == "skin.xml")
    return "The folder \"" + (folder.empty() ? std::string("./") : folder) +
           "\" holds no skin.xml.";
  return "\"" + path + "\" does not exist.";
}

os::Result<void> ReadSkinXmlFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!os::ReadWholeFile(path, bytes, os::kMaxSkinXmlBytes, &error)) {
    // Only a name that is not there is "missing"; any other failure keeps its reason.
    const bool missing = os::KindOfEntry(path) == os::EntryKind::kMissing && errno == ENOENT;
    return os::Fail(missing ? MissingFileReason(path) : error);
  }
  const os::Result<void> read = ReadSkinXmlText(bytes);
  if (!read) return os::Fail("\"" + path + "\": " + read.why() + ".");
  return os::Ok();
}

}  // namespace skin

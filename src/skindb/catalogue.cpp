#include "skindb/catalogue.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <utility>

#include "os/input_limits.h"
#include "skin/xml_text_repair.h"
#include "text/terminal_text.h"
#include "text/utf8.h"

namespace skindb {

namespace {

// Appends at most `limit` bytes in all; the cut is mended to a character
// edge by text::CutToCharacter once the text is complete.
void AppendBounded(std::string& text, const char* s, int len, std::size_t limit) {
  // Expat may deliver one text in several pieces, so the limit applies to what has been gathered,
  // not to the piece.
  if (text.size() >= limit) return;
  text.append(s, std::min<std::size_t>(static_cast<std::size_t>(len), limit - text.size()));
}

// The text of the first node inside an element: the element's leading
// character data, or, when its first node is an element, that element's own
// leading character data.
class FirstNodeText {
 public:
  void Begin(int depth) {
    depth_ = depth;
    state_ = kWaiting;
    text.clear();
  }
  void OnStart(int depth) {
    if (state_ == kWaiting && depth == depth_ + 1) {
      state_ = kInChild;
    } else if (state_ == kInOwnText || (state_ == kInChild && depth > depth_ + 1)) {
      state_ = kDone;
    }
  }
  void OnEnd(int depth) {
    if (state_ == kInChild && depth == depth_ + 1) state_ = kDone;
  }
  void OnText(int depth, const char* s, int len) {
    if (state_ == kWaiting && depth == depth_) state_ = kInOwnText;
    if ((state_ == kInOwnText && depth == depth_) || (state_ == kInChild && depth == depth_ + 1))
      AppendBounded(text, s, len, kMaxNameBytes + 4);
  }
  std::string Take() {
    text::CutToCharacter(text, kMaxNameBytes);
    state_ = kDone;
    return std::move(text);
  }
  std::string text;

 private:
  enum State { kWaiting, kInOwnText, kInChild, kDone };
  int depth_ = 0;
  // Done until Begin is called, so earlier events add nothing.
  State state_ = kDone;
};

const char* Attribute(const XML_Char** attributes, std::string_view name) {
  for (const XML_Char** a = attributes; a[0]; a += 2)
    if (name == a[0]) return a[1];
  return nullptr;
}

std::string BoundedAttribute(const XML_Char** attributes, std::string_view name,
                             std::size_t limit) {
  const char* value = Attribute(attributes, name);
  if (!value) return {};
  std::string text(value, ::strnlen(value, limit + 4));
  text::CutToCharacter(text, limit);
  return text;
}

struct ParseState {
  Catalogue catalogue;
  int depth = 0;
  bool rootIsSkinDb = false;
  enum Section { kNone, kCategories, kSkins } section = kNone;
  bool inItem = false;  // inside a category or skin element (depth 3)
  int skinChild = 0;    // element children of the current skin seen so far
  FirstNodeText name;
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* st = static_cast<ParseState*>(data);
  const int depth = ++st->depth;
  if (depth == 1) {
    st->rootIsSkinDb = std::string_view(name) == "skindb";
    if (const char* dt = Attribute(attributes, "dt")) st->catalogue.date = DecimalValue(dt);
    return;
  }
  // Under another root the parse still runs to its end, so a syntax error is reported ahead of the
  // wrong root.
  if (!st->rootIsSkinDb) return;
  if (depth == 2) {
    const std::string_view n(name);
    st->section = n == "categories" ? ParseState::kCategories
                  : n == "skins"    ? ParseState::kSkins
                                    : ParseState::kNone;
    return;
  }
  if (st->section == ParseState::kNone) return;
  if (depth == 3) {
    st->inItem = true;
    const char* id = Attribute(attributes, "id");
    if (st->section == ParseState::kCategories) {
      // The entry is added at the start tag with an empty name; OnEnd fills it in through back().
      st->catalogue.categories.push_back({id ? DecimalValue(id) : 0, {}});
      st->name.Begin(3);
    } else {
      CatalogueSkin skin;
      skin.id = id ? DecimalValue(id) : 0;
      skin.categories =
          BoundedAttribute(attributes, "categories", os::kMaxCatalogueCategoriesBytes);
      st->catalogue.skins.push_back(std::move(skin));
      st->skinChild = 0;
    }
    return;
  }
  if (!st->inItem) return;
  if (st->section == ParseState::kCategories) {
    st->name.OnStart(depth);
    return;
  }
  if (depth == 4) {
    ++st->skinChild;
    // Children of a skin are told apart by position, not by tag: the first holds the name, the
    // fifth the two file names.
    if (st->skinChild == 1) st->name.Begin(4);
    if (st->skinChild == 5) {
      CatalogueSkin& skin = st->catalogue.skins.back();
      skin.screenshotFile = BoundedAttribute(attributes, "scs", 300);
      skin.archiveFile = BoundedAttribute(attributes, "zip", 300);
    }
    return;
  }
  if (st->skinChild == 1) st->name.OnStart(depth);
}

void XMLCALL OnEnd(void* data, const XML_Char*) {
  auto* st = static_cast<ParseState*>(data);
  // Counted down before any return, so that it matches OnStart's count; `depth` is that of the
  // element now ending.
  const int depth = st->depth--;
  if (!st->rootIsSkinDb || !st->inItem) return;
  if (depth == 3) {
    if (st->section == ParseState::kCategories)
      st->catalogue.categories.back().name = st->name.Take();
    st->inItem = false;
    return;
  }
  if (st->section == ParseState::kCategories) {
    st->name.OnEnd(depth);
  } else if (st->skinChild == 1) {
    if (depth == 4)
      st->catalogue.skins.back().name = st->name.Take();
    else
      st->name.OnEnd(depth);
  }
}

void XMLCALL OnText(void* data, const XML_Char* s, int len) {
  auto* st = static_cast<ParseState*>(data);
  if (!st->rootIsSkinDb || !st->inItem) return;
  // skinChild stays 1 after the first child has ended, but Take has set kDone by then, so the
  // white space before the second child is not added to the name.
  if (st->section == ParseState::kCategories || st->skinChild == 1)
    st->name.OnText(st->depth, s, len);
}

// A control character (C0, DEL or C1) in a file name could start a line of
// its own, or steer the terminal, wherever the name is printed.
bool HasControlCharacter(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    // In UTF-8 the C1 characters are 0xC2 followed by 0x80 to 0x9F. The second byte alone proves
    // nothing, as it also ends letters such as "É" (0xC3 0x89).
    if (c < 0x20 || c == 0x7F || (c == 0xC2 && next >= 0x80 && next < 0xA0)) return true;
  }
  return false;
}

}  // namespace

std::string NormaliseCatalogue(std::span<const std::uint8_t> bytes) {
  std::string text = skin::NormaliseLines(bytes, skin::ByteEncoding::Windows1252);
  skin::RepairAmpersands(text);
  return text;
}

os::Result<Catalogue> ParseCatalogue(std::string_view normalised) {
  const auto fail = [](std::string reason) { return os::Fail(std::move(reason)); };
  if (normalised.empty()) return fail("the file is empty");
  // The text is UTF-8 by now, whatever its declaration says.
  ParseState st;
  skin::XmlError error;
  if (!skin::ParseXmlText(normalised, &st, OnStart, OnEnd, OnText, &error))
    return fail("line " + std::to_string(error.line) + ": " + error.reason);
  if (!st.rootIsSkinDb) return fail("it is no skin database catalogue (its root is not <skindb>)");

  // Names are kept whatever they hold: ShownName and PrintedName make them
  // harmless where they are shown. File names are paths and must be bare.
  Catalogue& c = st.catalogue;
  std::vector<CatalogueSkin> kept;
  kept.reserve(c.skins.size());
  for (CatalogueSkin& skin : c.skins) {
    if (IsBareFileName(skin.screenshotFile) && IsBareFileName(skin.archiveFile) &&
        !ArchiveFolderName(skin.archiveFile).empty())
      kept.push_back(std::move(skin));
    else
      ++c.skinsLeftOut;
  }
  c.skins = std::move(kept);
  return std::move(c);
}

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // The cache keeps its own catalogue under these names, which a download must not replace.
  if (name == "skins.xml" || name == "temp_skins.xml") return false;
  if (HasControlCharacter(name)) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':') return false;
  return true;
}

std::string ArchiveFolderName(std::string_view archiveFile) {
  std::string folder(archiveFile);
  // Removes each ".zip", not just the ending: "blue.zip.zip" gives "blue". The result is checked
  // again because removal can make a bad name of a good one: "..zip." turns into ".." and ".zip"
  // into nothing, and both give an empty text.
  skin::ReplaceAll(folder, ".zip", "");
  return IsBareFileName(folder) ? folder : std::string();
}

std::string ShownName(std::string_view name) {
  std::string shown(name);
  skin::ReplaceAll(shown, "&amp;", "&");
  std::string out;
  out.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size();) {
    const text::Utf8Char read = text::DecodeUtf8(shown, i);
    const char32_t c = read.valid ? read.codePoint : 0xFFFD;
    const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
    if (control)
      out += ' ';
    else
      out.append(shown, i, read.valid ? read.length : 1);
    i += read.valid ? read.length : 1;
  }
  return out;
}

std::string PrintedName(std::string_view name) {
  std::string printed(name);
  skin::ReplaceAll(printed, "&amp;", "&");
  return text::TerminalText(printed);
}

}  // namespace skindb

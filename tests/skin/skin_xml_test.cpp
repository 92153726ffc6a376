#include "skin/skin_xml.h"

#include <gtest/gtest.h>

#include <string>

#include "app/skin_loading.h"
#include "platform/headless/headless_ui.h"
#include "skin/builtin_skins.h"
#include "skin/colour_text.h"
#include "state/object_ids.h"
#include "support/test_support.h"

namespace {

using skin::ColourFromHex;
using skin::ColourToHex;

// A view, not a copy: the characters must outlive the span. Passing Bytes(Doc(...)) straight to a
// parser works because the temporary string lives until the end of that full expression; a span
// kept in a variable would dangle.
std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A minimal skin.xml body around the given children of <skin>.
std::string Doc(const std::string& children) {
  return "<?xml version=\"1.0\"?>\n<skin>" + children + "</skin>\n";
}

// Nearly every field has its own value, so two swapped fields show up in the comparisons. The raw
// ampersand and the lower-case "00ff00" are deliberate: the writer must leave both as they are and
// the reader must cope with them.
skin::SkinXmlValues SampleValues() {
  skin::SkinXmlValues v;
  v.name = "Blue & Gold";
  v.author = "Ann";
  v.version = "2.0";
  v.topBitmap = "top.bmp";
  v.bottomBitmap = "gfx/bottom.bmp";
  v.menuIconBitmap = "menu.bmp";
  v.scrollbarBitmap = "scroll.bmp";
  v.cheatIconBitmap = "cheat.bmp";
  v.menuIconTransparent = "FF00FF";
  v.scrollbarTransparent = "00ff00";
  v.cheatIconTransparent = "0000FF";
  v.windowFill = "C8D1DB";
  v.buttonFill = "6984A5";
  v.windowBorder = "606060";
  v.textList = "010203";
  v.textWindow = "FFFFFF";
  v.textStatus = "808080";
  v.selectionColour = "28598A";
  v.selectionTransparency = "11";
  return v;
}

TEST(ColourText, ToHex) {
  // Red is the lowest byte of a colour and blue the highest, while the text starts with red. The
  // last case is the number 0x010203, yet its text is "030201".
  EXPECT_EQ(ColourToHex(255 + 255 * 65536), "FF00FF");
  EXPECT_EQ(ColourToHex(0), "000000");
  EXPECT_EQ(ColourToHex(0x03 + 0x02 * 256 + 0x01 * 65536), "030201");
}

// Spaces are trimmed, then characters 1-2, 3-4 and 5-6 give red, green and blue as first * 16 +
// second. A digit counts as its code minus 48 and a letter, in either case, as its code minus 55,
// so "G" is 71 - 55 = 16. A piece with one character is that digit alone: "ABC" gives red 0xAB and
// green 0x0C. Nothing is rejected, so skins with odd colour texts still get a fixed result.
TEST(ColourText, FromHexWithoutValidation) {
  struct Case {
    const char* text;
    skin::Colour colour;
  } cases[] = {
      {"FF00FF", 255 + 255 * 65536},
      {"ff00ff", 255 + 255 * 65536},
      {"  C8D1DB ", 0xC8 + 0xD1 * 256 + 0xDB * 65536},
      {"ABC", 0xAB + 0x0C * 256},
      {"", 0},
      {"1234567", 0x12 + 0x34 * 256 + 0x56 * 65536},
      // "#" counts -13 in the first digit; the pieces spill by plain addition.
      {"#FF00F", (-13 * 16 + 15) + 0xF0 * 256 + 0x0F * 65536},
      {"GG0000", 16 * 16 + 16},
      // Pieces are characters, not UTF-8 bytes: "°°" (U+00B0 twice) is red
      // 121 * 16 + 121 = 2057, which spills into green: (9, 8, 0).
      {"\u00B0\u00B00000", 9 + 8 * 256},
      // A leading no-break space is no space (only character 32 is trimmed):
      // it is the first digit of red, 105 * 16 + 15, and the pieces shift.
      {"\u00A0FF00FF", (105 * 16 + 15) + 0xF0 * 256 + 0x0F * 65536},
      {"  \u00A0FF00FF  ", (105 * 16 + 15) + 0xF0 * 256 + 0x0F * 65536},
      // A three-byte character is one character: the blue piece is "FF".
      {"\u6F22000FF", (0x6F22 - 55) * 16 + 0xFF * 65536},
      // A four-byte character likewise; the seventh character is ignored.
      {"00\U0001F6000FF\U0001F600", ((0x1F600 - 55) * 16) * 256 + 0xFF * 65536},
  };
  for (const auto& c : cases) EXPECT_EQ(ColourFromHex(c.text), c.colour) << '"' << c.text << '"';
}

// The lower levels tested fit 40 + 10 * level, as 3 gives 70. The top two are cases of their own:
// 15 gives 255, not 190, and 16 gives 0.
TEST(ColourText, SelectionOpacity) {
  EXPECT_EQ(skin::SelectionOpacity(0), 40);
  EXPECT_EQ(skin::SelectionOpacity(3), 70);
  EXPECT_EQ(skin::SelectionOpacity(15), 255);
  EXPECT_EQ(skin::SelectionOpacity(16), 0);
  EXPECT_EQ(skin::SelectionOpacity(99), 0);   // clamped to 16
  EXPECT_EQ(skin::SelectionOpacity(-5), 40);  // clamped to 0
}

TEST(SkinXml, WrittenFileHasTheSixLineLayout) {
  // The values go in unescaped and the line ends are CR LF. With a raw "&" the result is not
  // well-formed XML, so it depends on the reader's repair of ampersands.
  const std::string text = skin::FormatSkinXml(SampleValues());
  EXPECT_EQ(text,
            "<?xml version=\"1.0\"?>\r\n"
            "\r\n"
            "<skin><skin-name>Blue & Gold</skin-name><skin-author>Ann</skin-author>"
            "<skin-version>2.0</skin-version>\r\n"
            "<top-bitmap file=\"top.bmp\" /><bottom-bitmap file=\"gfx/bottom.bmp\" />"
            "<menu-icon-bitmap file=\"menu.bmp\" transparent-colour=\"FF00FF\" />"
            "<scrollbar-bitmap file=\"scroll.bmp\" transparent-colour=\"00ff00\" />"
            "<cheat-icon-bitmap file=\"cheat.bmp\" transparent-colour=\"0000FF\" />\r\n"
            "<window-fill colour=\"C8D1DB\" /><button-fill colour=\"6984A5\" />"
            "<window-border colour=\"606060\" /><text-list colour=\"010203\" />"
            "<text-window colour=\"FFFFFF\" /><text-status colour=\"808080\" />"
            "<selection colour=\"28598A\" transparency=\"11\" />\r\n"
            "</skin>\r\n");
}

TEST(SkinXml, RoundTripsThroughTheFile) {
  test::TempFolder dir;
  ui::ScopedHeadlessBackend backend;
  const std::string path = dir.File("skin.xml");
  ASSERT_TRUE(skin::WriteSkinXml(path, SampleValues()));
  ASSERT_TRUE(app::ReadSkinXml(path));
  const skin::Skin& s = skin::TheSkin();
  EXPECT_EQ(s.name, "Blue & Gold");  // the raw ampersand is repaired on reading
  EXPECT_EQ(s.author, "Ann");
  EXPECT_EQ(s.version, "2.0");
  EXPECT_EQ(s.bottomBitmap, "gfx/bottom.bmp");
  EXPECT_EQ(s.cheatIconBitmap, "cheat.bmp");
  EXPECT_EQ(s.scrollbarTransparent, ColourFromHex("00FF00"));
  EXPECT_EQ(s.textList, 0x01 + 0x02 * 256 + 0x03 * 65536);
  EXPECT_EQ(s.windowBorder, ColourFromHex("606060"));
  EXPECT_EQ(s.selectionColour, ColourFromHex("28598A"));
  EXPECT_EQ(s.selectionTransparency, 11);
  EXPECT_EQ(backend->StatusText(ids::kStatusBar, 0), "Blue & Gold 2.0");
  EXPECT_EQ(backend->StatusText(ids::kStatusBar, 1), "Ann");
}

// Of the references tested, "&amp;" is the one that is decoded; "&lt;" and "&#65;" stay as literal
// text, their ampersand being treated like a raw one. Decoding happens once: "&amp;amp;" becomes
// "&amp;" and is not decoded again.
TEST(SkinXml, AmpersandsAndReferences) {
  struct Case {
    const char* written;
    const char* read;
  } cases[] = {
      {"Tom & Jerry", "Tom & Jerry"}, {"Tom &amp; Jerry", "Tom & Jerry"},
      {"a &lt; b", "a &lt; b"},       {"&#65;", "&#65;"},
      {"&amp;amp;", "&amp;"},
  };
  for (const auto& c : cases) {
    auto parsed =
        skin::ParseSkinXml(Bytes(Doc(std::string("<skin-name>") + c.written + "</skin-name>")));
    // A failed parse must end the test here, since the next line dereferences the result.
    ASSERT_TRUE(parsed) << c.written;
    EXPECT_EQ(parsed->name, c.read) << c.written;
  }
}

TEST(SkinXml, MissingAndMalformedValuesAreNotErrors) {
  // The level "  12abc" has leading blanks and trailing letters: the blanks are skipped and
  // reading stops at the "a", leaving 12.
  auto parsed = skin::ParseSkinXml(
      Bytes(Doc("<skin-name>N</skin-name><window-fill colour=\"ABC\" />"
                "<selection colour=\"000000\" transparency=\"  12abc\" /><text-list />")));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->windowBorder, 0);  // element missing
  EXPECT_EQ(parsed->textList, 0);      // attribute missing
  EXPECT_EQ(parsed->author, "");
  EXPECT_EQ(parsed->topBitmap, "");
  EXPECT_EQ(parsed->windowFill, 0xAB + 0x0C * 256);
  EXPECT_EQ(parsed->selectionTransparency, 12);

  // Leading white space and a sign are accepted, text without leading digits gives 0, and a number
  // too large stops at the greatest 32-bit value. The parser keeps -3 as it is; bringing a level
  // into range is left to SelectionOpacity.
  struct Level {
    const char* text;
    std::int32_t level;
  } levels[] = {{"", 0}, {"\t+7", 7}, {"-3", -3}, {"x5", 0}, {"99999999999", 2147483647}};
  for (const auto& l : levels) {
    auto p = skin::ParseSkinXml(
        Bytes(Doc(std::string("<selection transparency=\"") + l.text + "\" />")));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->selectionTransparency, l.level) << '"' << l.text << '"';
  }
}

TEST(SkinXml, OnlyDirectChildrenOfSkinCountAndTheFirstWins) {
  auto parsed =
      skin::ParseSkinXml(Bytes(Doc("<skin-name>First</skin-name><skin-name>Second</skin-name>"
                                   "<group><skin-author>Nested</skin-author></group>"
                                   "<skin-version>1<b>.</b>2</skin-version>")));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, "First");
  EXPECT_EQ(parsed->author, "");
  // The version joins the text of nested elements in document order: "1", "." and "2" make "1.2".
  EXPECT_EQ(parsed->version, "1.2");
  // Another document element: well-formed, so it reads, but finds nothing.
  auto other = skin::ParseSkinXml(Bytes("<theme><skin-name>X</skin-name></theme>"));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->name, "");
}

TEST(SkinXml, LineEndsAndEncodings) {
  const std::string crlf =
      "<?xml version=\"1.0\"?>\r\n<skin>\r\n<skin-name>N</skin-name>\r\n"
      "<text-status colour=\"FFFFFF\" />\r\n</skin>";
  std::string lf = crlf, cr = crlf;
  // Each pass shortens one CR LF pair to a single character and searches again from the start, so
  // the loop ends when no pair is left.
  for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.replace(p, 2, "\n");
  for (std::size_t p; (p = cr.find("\r\n")) != std::string::npos;) cr.replace(p, 2, "\r");
  for (const std::string& text : {crlf, lf, cr}) {
    auto p = skin::ParseSkinXml(Bytes(text));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "N");
    EXPECT_EQ(p->textStatus, 0xFFFFFF);
  }
  // A byte that is not UTF-8 is taken as Windows-1252; a declared encoding
  // does not change how the text is read.
  auto latin = skin::ParseSkinXml(
      Bytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><skin><skin-name>Caf\xE9 "
            "\x80</skin-name></skin>"));
  ASSERT_TRUE(latin);
  // Byte E9 becomes U+00E9, two bytes in UTF-8, and 80 becomes the euro sign U+20AC, three bytes.
  // The second tells the encodings apart: in the declared ISO-8859-1, 80 would be a control
  // character.
  EXPECT_EQ(latin->name, "Caf\xC3\xA9 \xE2\x82\xAC");
  // The byte-order mark is skipped, and C3 A9 stays one UTF-8 character instead of being read as
  // two Windows-1252 ones.
  auto bom = skin::ParseSkinXml(Bytes("\xEF\xBB\xBF<skin><skin-name>\xC3\xA9</skin-name></skin>"));
  ASSERT_TRUE(bom);
  EXPECT_EQ(bom->name, "\xC3\xA9");
}

TEST(SkinXml, BadInputFailsAsAWholeAndKeepsTheSkin) {
  test::TempFolder dir;
  ui::ScopedHeadlessBackend backend;
  ASSERT_TRUE(skin::ReadSkinXmlText(Bytes(skin::BuiltInDefaultSkin)));
  backend->SetStatusText(ids::kStatusBar, 0, "before");

  const std::string bad[] = {
      "",                                                       // empty file
      "\xEF\xBB\xBF",                                           // nothing but a byte-order mark
      Doc("<skin-name>a < b</skin-name>"),                      // stray "<"
      Doc("<skin-name>x</skin-name><window-fill colour=\"1>"),  // broken tag
      "<skin><skin-name>x</skin-name>",                         // unclosed
  };
  for (const std::string& text : bad) {
    const std::string path = dir.File("skin.xml");
    test::WriteText(path, text);
    EXPECT_FALSE(app::ReadSkinXml(path)) << text;
  }
  EXPECT_FALSE(app::ReadSkinXml(dir.File("absent.xml")));
  EXPECT_FALSE(app::ReadSkinXml(dir.Folder()));  // a folder is not a file
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
  EXPECT_EQ(skin::TheSkin().textStatus, 0xFFFFFF);
  EXPECT_EQ(backend->StatusText(ids::kStatusBar, 0), "before");
}

TEST(SkinXml, WriteFailsWhenTheFolderIsMissing) {
  test::TempFolder dir;
  // The writer does not create missing folders; it reports the failure through its result.
  EXPECT_FALSE(skin::WriteSkinXml(dir.File("no/such/folder/skin.xml"), SampleValues()));
}

TEST(BuiltInSkins, TextsAreTheWriterLayoutOfTheirValues) {
  skin::SkinXmlValues d;
  d.name = "Halvek Skin", d.author = "Halvek", d.version = "1.3";
  d.topBitmap = "top_bg.bmp", d.bottomBitmap = "bottom_bg.bmp";
  d.menuIconBitmap = "icons_menu.bmp", d.scrollbarBitmap = "scrollbar.bmp";
  d.cheatIconBitmap = "icons_cheat.bmp";
  d.menuIconTransparent = d.scrollbarTransparent = d.cheatIconTransparent = "FF00FF";
  d.windowFill = "C8D1DB", d.buttonFill = "6984A5", d.windowBorder = "606060";
  d.textList = "000000", d.textWindow = "000000", d.textStatus = "FFFFFF";
  d.selectionColour = "28598A", d.selectionTransparency = "3";
  // Compared byte for byte, so a change to the writer's layout or to a built-in text must be
  // matched in the other.
  EXPECT_EQ(skin::FormatSkinXml(d), skin::BuiltInDefaultSkin);

  // Starting from a copy keeps the menu, scrollbar and cheat icon bitmaps and their transparent
  // colours, which both skins share.
  skin::SkinXmlValues t = d;
  t.name = "New Skin", t.author = "Author", t.version = "1.0";
  t.topBitmap = "bg_top.bmp", t.bottomBitmap = "bg_bottom.bmp";
  t.windowFill = "ADADAD", t.buttonFill = "808080", t.windowBorder = "606060";
  t.textList = "000000", t.textWindow = "FFFFFF", t.textStatus = "000000";
  t.selectionColour = "646464", t.selectionTransparency = "5";
  EXPECT_EQ(skin::FormatSkinXml(t), skin::NewSkinTemplate);
}

TEST(BuiltInSkins, DefaultSkinReadsAndShowsItsIdentity) {
  ui::ScopedHeadlessBackend backend;
  app::LoadBuiltInSkin();
  const skin::Skin& s = skin::TheSkin();
  EXPECT_EQ(s.name, "Halvek Skin");
  EXPECT_EQ(s.selectionTransparency, 3);
  EXPECT_EQ(s.windowFill, ColourFromHex("C8D1DB"));
  EXPECT_EQ(backend->StatusText(ids::kStatusBar, 0), "Halvek Skin 1.3");
  EXPECT_EQ(backend->StatusText(ids::kStatusBar, 1), "Halvek");

  ASSERT_TRUE(skin::ReadSkinXmlText(Bytes(skin::NewSkinTemplate)));
  EXPECT_EQ(s.name, "New Skin");
  EXPECT_EQ(s.topBitmap, "bg_top.bmp");
  EXPECT_EQ(s.textWindow, 0xFFFFFF);
  EXPECT_EQ(s.selectionTransparency, 5);
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "cli/check_command.h"
#include "image/image.h"
#include "skin/skin_xml.h"
#include "support/skin_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

using test::Bmp32;

// A clean skin in the sub-folder "skin" of a temporary folder: every bitmap
// 24-bit, of its size, using its transparent colour.
struct Skin {
  // Must stay the first member: members are initialised in declaration order, and `dir` is built
  // from `root`.
  test::TempFolder root;
  // The values last written to skin.xml. Changing one here has no effect on disk until Xml() is
  // called.
  skin::SkinXmlValues v = test::SampleSkinValues("Test");
  std::string dir;
  explicit Skin(const std::string& folder = "skin") : dir(root.File(folder)) {
    fs::create_directory(dir);
    test::WriteSampleSkin(dir + "/", v, 0xC86432);
  }
  std::string File(const std::string& name) const { return dir + "/" + name; }
  // Replaces one bitmap by a single-colour one. The size cases fill the icon and scrollbar sheets
  // with FF00FF, so that no warning about an unused transparent colour joins the one they expect.
  void Bitmap(const std::string& name, int w, int h, std::uint32_t rgb) {
    test::WriteSolidBmp(File(name), w, h, rgb);
  }
  // A failed ASSERT leaves only this function; the test that called it is marked as failed but
  // carries on.
  void Xml() { ASSERT_TRUE(skin::WriteSkinXml(File("skin.xml"), v)); }
};

struct Outcome {
  int code;
  std::string out, err;
};

// Both captures have to be ended on each call, because gtest allows one capturer per stream at a
// time. Calls therefore cannot be nested inside another capture.
Outcome Check(std::vector<std::string> args) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = cli::RunCheck(args);
  std::string out = testing::internal::GetCapturedStdout();
  return {code, out, testing::internal::GetCapturedStderr()};
}

// Splits at line ends and drops a last piece that has none: "a\nb\nc" gives "a" and "b", and empty
// text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

// One fault per skin. "@" in an expected line stands for the skin folder;
// a line ending in "..." is matched as a prefix.
struct Case {
  // Also becomes the test's name, so it must stay unique after punctuation is turned into
  // underscores.
  const char* name;
  // Runs on a freshly written skin, before the command sees it.
  std::function<void(Skin&)> breakIt;
  // The whole expected stdout, in order; an empty list demands that nothing is printed.
  std::vector<std::string> lines;
  int code;
};

// In the size cases "cut" means partly inside the bitmap and "empty" wholly outside it. A cheat
// sheet 24 wide instead of 32 ends halfway through its right column (x 16 to 31), so icons 2, 4
// and 6 are cut. A menu sheet 64 wide instead of 128 lacks its right column altogether, so the
// three normal icons are empty.
const Case kCases[] = {
    {"clean", [](Skin&) {}, {}, 0},
    {"no skin.xml",
     [](Skin& s) { fs::remove(s.File("skin.xml")); },
     {"error: @/skin.xml: missing"},
     1},
    {"not well-formed",
     [](Skin& s) {
       // Column 21 is the "<" after "a<b": the two tags before take 17 characters, "a<b" takes 18
       // to 20, and a "<" cannot stand inside the tag that "<b" began.
       test::WriteText(s.File("skin.xml"), "<skin><skin-name>a<b</skin-name></skin>");
     },
     {"error: @/skin.xml: not well-formed XML (line 1, column 21: not well-formed (invalid "
      "token))"},
     1},
    {"skin.xml is a FIFO",
     [](Skin& s) {
       // mkfifo() fails on a name that exists, so the file goes first. Opening a FIFO for reading
       // normally blocks until a writer comes, so a check that opened it before looking at its
       // type would hang here.
       fs::remove(s.File("skin.xml"));
       ASSERT_EQ(::mkfifo(s.File("skin.xml").c_str(), 0600), 0);
     },
     {"error: @/skin.xml: not a regular file"},
     1},
    {"bitmap missing",
     [](Skin& s) { fs::remove(s.File("scrollbar.bmp")); },
     {"error: @/scrollbar.bmp: missing (named by scrollbar-bitmap)"},
     1},
    {"bitmap is a folder",
     [](Skin& s) {
       fs::remove(s.File("bottom.bmp"));
       fs::create_directory(s.File("bottom.bmp"));
     },
     {"error: @/bottom.bmp: not a regular file"},
     1},
    {"bitmap not decodable",
     [](Skin& s) { test::WriteText(s.File("top.bmp"), "not a picture"); },
     {"error: @/top.bmp: cannot be decoded..."},
     1},
    {"32-bit bitmap",
     [](Skin& s) { test::WriteBytes(s.File("cheat.bmp"), Bmp32(32, 48, 0xFF00FF)); },
     {"error: @/cheat.bmp: is a 32-bit image; the handheld loads only 24-bit bitmaps (--convert "
      "rewrites it)"},
     1},
    {"no file named",
     [](Skin& s) {
       // bottom.bmp stays on disk, so the finding can come only from the name in skin.xml.
       s.v.bottomBitmap = "";
       s.Xml();
     },
     {"error: @/skin.xml: bottom-bitmap names no file"},
     1},
    {"menu sheet too narrow",
     [](Skin& s) { s.Bitmap("menu.bmp", 64, 192, 0xFF00FF); },
     {"warning: @/menu.bmp: is 64 x 192, expected 128 x 192: empty: normal icon 1, normal icon 2, "
      "normal icon 3"},
     0},
    {"scrollbar too short",
     [](Skin& s) { s.Bitmap("scrollbar.bmp", 8, 40, 0xFF00FF); },
     {"warning: @/scrollbar.bmp: is 8 x 40, expected 8 x 64: cut: scrollbar thumb; empty: "
      "scrollbar track"},
     0},
    {"cheat sheet cut",
     [](Skin& s) { s.Bitmap("cheat.bmp", 24, 48, 0xFF00FF); },
     {"warning: @/cheat.bmp: is 24 x 48, expected 32 x 48: cut: cheat icon 2, cheat icon 4, cheat "
      "icon 6"},
     0},
    {"background too big",
     [](Skin& s) { s.Bitmap("top.bmp", 300, 200, 0xC86432); },
     {"warning: @/top.bmp: is 300 x 200, expected 256 x 192: only its top-left 256 x 192 pixels "
      "are shown"},
     0},
    {"background too small",
     [](Skin& s) { s.Bitmap("bottom.bmp", 200, 192, 0x00FF00); },
     {"warning: @/bottom.bmp: is 200 x 192, expected 256 x 192: the screen is covered only up to "
      "200 x 192"},
     0},
    {"transparent colour unused",
     [](Skin& s) {
       // Only the XML changes; cheat.bmp keeps its old pixels, none of which has the new colour.
       s.v.cheatIconTransparent = "00FF00";
       s.Xml();
     },
     {"warning: @/cheat.bmp: no pixel uses the transparent colour 00FF00"},
     0},
    {"transparent colour lost in 16 bit",
     [](Skin& s) {
       // C8 is 200, whose top five bits are 25; widened to eight bits again that is 206, or CE.
       // The pixels would then no longer equal the transparent colour.
       s.v.menuIconTransparent = "C8C8C8";
       s.Xml();
       // Refilled with the new colour, or the sheet would also be reported for not using it.
       s.Bitmap("menu.bmp", 128, 192, 0xC8C8C8);
     },
     {"warning: @/skin.xml: menu-icon-bitmap transparent colour C8C8C8 stops working with 16-bit "
      "colours: "
      "its pixels become CECECE"},
     0},
    {"colour text not six digits",
     [](Skin& s) {
       // Six characters long but with only five digits, so a test of the length alone would let it
       // through.
       s.v.windowFill = "#80808";
       s.Xml();
     },
     {"warning: @/skin.xml: window-fill colour \"#80808\" is not six hexadecimal digits (read "
      "as..."},
     0},
    {"selection transparency 0",
     [](Skin& s) {
       // Just below the allowed range; the next case takes the value just above it. Both are
       // warnings, so the exit code stays 0.
       s.v.selectionTransparency = "0";
       s.Xml();
     },
     {"warning: @/skin.xml: selection transparency \"0\" is outside 1-15 (read as 0)"},
     0},
    {"selection transparency 16",
     [](Skin& s) {
       s.v.selectionTransparency = "16";
       s.Xml();
     },
     {"warning: @/skin.xml: selection transparency \"16\" is outside 1-15 (read as 16)"},
     0},
    {"name leaves the folder",
     [](Skin& s) {
       // The file is moved to where the new name points. Left in place, it would be reported as
       // missing instead of for its name.
       fs::rename(s.File("top.bmp"), s.root.File("top.bmp"));
       s.v.topBitmap = "../top.bmp";
       s.Xml();
     },
     {"warning: @/../top.bmp: the name \"../top.bmp\" leaves the skin folder"},
     0},
};

class CheckTable : public testing::TestWithParam<Case> {};

// Both spellings of the path must give the same lines, and the skin is not rebuilt between them,
// so a plain check must not change what it reads.
TEST_P(CheckTable, ReportsTheFaultWithItsExitCode) {
  const Case& c = GetParam();
  Skin s;
  c.breakIt(s);
  for (const std::string& path : {s.dir, s.File("skin.xml")}) {  // PATH as folder or as file
    Outcome r = Check({path});
    EXPECT_EQ(r.code, c.code) << path << "\n" << r.out << r.err;
    const std::vector<std::string> got = Lines(r.out);
    // ASSERT, not EXPECT: the loop below indexes `c.lines` by the position in `got`, which is in
    // range only when the counts match.
    ASSERT_EQ(got.size(), c.lines.size()) << r.out;
    for (std::size_t i = 0; i < got.size(); ++i) {
      std::string want = c.lines[i];
      // The search begins again at the front after each replacement, so the folder's own path must
      // hold no "@".
      for (std::size_t at; (at = want.find('@')) != std::string::npos;) want.replace(at, 1, s.dir);
      if (want.ends_with("...")) {
        want.resize(want.size() - 3);
        EXPECT_TRUE(got[i].starts_with(want)) << got[i] << "\nwanted " << want;
      } else {
        EXPECT_EQ(got[i], want);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, CheckTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& test) {
                           // gtest takes only letters, digits and underscores in these names: "no
                           // skin.xml" becomes "no_skin_xml".
                           std::string name;
                           for (const char* p = test.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// No path, an unknown option and two paths are all refused with 2, which keeps them apart from a
// skin with errors (1). Asking for help is no mistake and gives 0.
TEST(CheckCommand, UsageMistakesExitWithTwo) {
  EXPECT_EQ(Check({}).code, 2);
  EXPECT_EQ(Check({"--fix", "x"}).code, 2);
  EXPECT_EQ(Check({"a", "b"}).code, 2);
  Outcome help = Check({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--convert"), std::string::npos);
}

TEST(CheckCommand, JsonListsTheSameFindingsEscaped) {
  Skin s;
  s.v.windowFill = "x\\";  // a backslash in the file's text
  // Inside 1-15, so it adds no third finding.
  s.v.selectionTransparency = "3";
  s.Xml();
  fs::remove(s.File("top.bmp"));
  Outcome r = Check({s.dir, "--json"});
  EXPECT_EQ(r.code, 1);
  const std::string xml = s.File("skin.xml"), top = s.File("top.bmp");
  // The value is x followed by one backslash. JSON escapes that backslash and both quotes around
  // the value, and this literal escapes them all once more. The text from "(read as" on is left
  // out of the comparison.
  EXPECT_EQ(
      r.out.substr(0, r.out.find("(read as")),
      "[{\"severity\": \"warning\", \"file\": \"" + xml +
          "\", \"message\": \"window-fill colour \\\"x\\\\\\\" is not six hexadecimal digits ");
  // The second finding starts on a line of its own after a comma, and "}]" right behind it shows
  // that it is the last.
  EXPECT_NE(r.out.find(",\n {\"severity\": \"error\", \"file\": \"" + top +
                       "\", \"message\": \"missing (named by top-bitmap)\"}]\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Check({s.dir, "--json"}).out.front(), '[');
  // A clean skin is an empty array.
  Skin clean;
  EXPECT_EQ(Check({clean.dir, "--json"}).out, "[]\n");
}

// Runs python3's json module over `json` and prints, one line per finding,
// its file as ASCII-escaped JSON and the hexadecimal bytes of its
// "file_bytes" ("-" when it has none). Empty when python3 is missing;
// "invalid: ..." when the text does not parse.
std::string ReadBackWithPython(const test::TempFolder& work, const std::string& json) {
  const std::string in = work.File("findings.json"), script = work.File("read.py");
  test::WriteText(in, json);
  // A parse failure ends with exit code 0 on purpose: its "invalid:" line then reaches the caller
  // and fails the comparison, where a failing exit code would look like a missing python3.
  test::WriteText(script,
                  "import json, sys\n"
                  "try:\n"
                  "    findings = json.loads(open(sys.argv[1], 'rb').read())\n"
                  "except ValueError as e:\n"
                  "    print('invalid:', e); sys.exit(0)\n"
                  "for f in findings:\n"
                  "    raw = bytes(f['file_bytes']).hex() if 'file_bytes' in f else '-'\n"
                  "    print(json.dumps(f['file']), raw)\n");
  const std::string command = "python3 '" + script + "' '" + in + "' 2>&1";
  const test::CommandRun run = test::RunCommand(command);
  // The shell exits with 127 when it finds no python3, which becomes the empty string that the
  // caller turns into a skip.
  return run.code == 0 ? run.output : "";
}

// Two lowercase digits per byte without separators, the same form as bytes.hex() in the script.
std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  // As plain signed char, C3 would be extended to ffffffc3 and cut to "ff" by the small buffer.
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

// File names are bytes: each byte that does not start a well-formed UTF-8
// sequence shows as U+FFFD, and the name's own bytes come in "file_bytes".
TEST(CheckCommand, JsonIsValidForEveryFolderName) {
  struct NameCase {
    // A \x escape swallows every hexadecimal digit after it, so a letter from a to f or a digit
    // cannot directly follow a byte written this way.
    const char* folder;  // the skin folder's name, as bytes
    // Python writes characters past U+FFFF as a surrogate pair, hence two escapes for the one
    // character F0 9F 98 80.
    const char* shown;   // how "file" names it, ASCII-escaped
    bool bytesField;
  } cases[] = {
      {"sk\xFFin", "sk\\ufffdin", true},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\\u00e9 \\u20ac", false},   // well-formed
      {"\xC0\xAF", "\\ufffd\\ufffd", true},                        // overlong "/"
      {"\xED\xA0\x80", "\\ufffd\\ufffd\\ufffd", true},             // a surrogate
      {"\xF4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd", true},  // past U+10FFFF
      {"cut\xE2\x82", "cut\\ufffd\\ufffd", true},                  // cut short
      {"\xF0\x9F\x98\x80\x80", "\\ud83d\\ude00\\ufffd", true},     // a stray continuation
  };
  for (const NameCase& c : cases) {
    Skin s(c.folder);
    // Causes one error whose path contains the folder's name, so exactly one line is read back.
    fs::remove(s.File("top.bmp"));
    Outcome r = Check({s.dir, "--json"});
    ASSERT_EQ(r.code, 1) << r.out << r.err;
    const std::string read = ReadBackWithPython(s.root, r.out);
    // Leaves the whole test, not just this row.
    if (read.empty()) GTEST_SKIP() << "python3 with its json module is not installed";
    const std::string base = s.root.Path().string() + "/";
    const std::string top = s.File("top.bmp");
    // "file_bytes" holds the full path, not only the folder's name, so all of `top` is compared.
    EXPECT_EQ(read, "\"" + base + c.shown + "/top.bmp\" " + (c.bytesField ? Hex(top) : "-") + "\n")
        << "folder " << Hex(c.folder) << ", output " << r.out;
  }
}

// With `follow` false a link itself is described, not what it points at. A failed call is recorded
// and leaves the result zeroed.
struct stat Stat(const std::string& path, bool follow = true) {
  struct stat info {};
  EXPECT_EQ(follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info), 0) << path;
  return info;
}

int BitsOf(const std::string& path) {
  image::Image im;
  EXPECT_TRUE(image::LoadImageFile(path, im)) << path;
  return im.bitsPerPixel;
}

// The cheat icons are a 32-bit bitmap reached in several ways; --convert
// rewrites only a file that is inside the skin folder once every link is
// followed, and leaves the rest byte for byte, saying why.
TEST(CheckCommand, ConvertWritesOnlyInsideTheSkinFolder) {
  struct Reached {
    const char* what;
    const char* name;    // cheat icons' name in skin.xml
    const char* target;  // the 32-bit file, relative to the temporary root
    const char* link;    // a link made at this name (relative to the root), or ""
    const char* linkTo;  // what it points at, relative to the root
    const char* left;    // why it is left, or "" when it is converted
  } cases[] = {
      {"a link to a file in the skin", "cheat.bmp", "skin/real/cheat32.bmp", "skin/cheat.bmp",
       "skin/real/cheat32.bmp", ""},
      {"a plain name through a sub-folder and back", "real/../cheat.bmp", "skin/cheat.bmp", "", "",
       ""},
      {"a link to a file outside", "cheat.bmp", "shared_cheat.bmp", "skin/cheat.bmp",
       "shared_cheat.bmp", "outside the skin folder"},
      {"a name with .. out of the folder", "../outside.bmp", "outside.bmp", "", "",
       "its name leaves the skin folder"},
      {"a linked folder leading out", "linked/cheat.bmp", "elsewhere/cheat.bmp", "skin/linked",
       "elsewhere", "outside the skin folder"},
  };
  for (const Reached& c : cases) {
    SCOPED_TRACE(c.what);
    Skin s;
    s.v.cheatIconBitmap = c.name;
    s.Xml();
    // The fixture's own cheat.bmp would block the link made at that name.
    fs::remove(s.File("cheat.bmp"));
    // Needed even where no file lies in it: the system looks up "real" before it applies the ".."
    // in "real/../cheat.bmp".
    fs::create_directories(s.root.Path() / "skin/real");
    fs::create_directories(s.root.Path() / "elsewhere");
    const std::string target = s.root.File(c.target);
    const std::vector<std::uint8_t> original = Bmp32(32, 48, 0xFF00FF);
    test::WriteBytes(target, original);
    // Set explicitly, so that the check of the mode below does not depend on the umask.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    if (*c.link) fs::create_symlink(s.root.File(c.linkTo), s.root.File(c.link));
    // Messages use the name as skin.xml spells it, not the path the links lead to.
    const std::string named = s.dir + "/" + c.name;

    Outcome r = Check({s.dir, "--convert"});
    if (*c.left) {
      EXPECT_NE(r.err.find("tavrel check: warning: " + named + ": not converted: "),
                std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find(c.left), std::string::npos) << r.err;
      EXPECT_EQ(test::ReadBytes(target), original) << "a file outside the skin was rewritten";
      // A file that was left is still 32-bit, so it remains an error among the findings.
      EXPECT_NE(r.out.find("error: " + named + ": is a 32-bit image"), std::string::npos) << r.out;
    } else {
      // The findings describe the skin after conversion, so the former error is gone.
      EXPECT_EQ(r.code, 0) << r.out << r.err;
      EXPECT_NE(r.err.find("tavrel check: " + named + ": converted to 24 bit"), std::string::npos)
          << r.err;
      EXPECT_EQ(BitsOf(target), 24);
      EXPECT_EQ(Stat(target).st_mode & 07777, 0640u);
    }
    if (*c.link) {
      // Renaming a new file over the link's name would put a plain file in its place; the target
      // has to be rewritten instead.
      EXPECT_TRUE(S_ISLNK(Stat(s.root.File(c.link), false).st_mode)) << "the link was replaced";
      EXPECT_EQ(fs::read_symlink(s.root.File(c.link)), s.root.File(c.linkTo));
    }
    // No temporary file is left anywhere.
    for (const auto& entry : fs::recursive_directory_iterator(s.root.Path()))
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// Replacing a file by rename needs write permission on the folder only, so mode 0444 does not by
// itself rule that out. The command has to decline, leave bytes and mode alone, and still report
// the error.
TEST(CheckCommand, ConvertLeavesAReadOnlyFileAsItWas) {
  Skin s;
  const std::vector<std::uint8_t> original = Bmp32(32, 48, 0xFF00FF);
  test::WriteBytes(s.File("cheat.bmp"), original);
  ASSERT_EQ(::chmod(s.File("cheat.bmp").c_str(), 0444), 0);
  Outcome r = Check({s.dir, "--convert"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("tavrel check: warning: " + s.File("cheat.bmp") + ": not converted"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("error: " + s.File("cheat.bmp") + ": is a 32-bit image"), std::string::npos);
  EXPECT_EQ(test::ReadBytes(s.File("cheat.bmp")), original);
  EXPECT_EQ(Stat(s.File("cheat.bmp")).st_mode & 07777, 0444u);
}

// --convert run as the program under a file-size limit and with a signal at
// its rename: a message and an exit code, never a death by SIGXFSZ, and the
// bitmap whole, old or new, with no temporary file left.
TEST(CheckCommand, ConvertUnderLimitsAndSignals) {
  const std::string shim =
      std::string("LD_PRELOAD='") + TAVREL_FAULT_SHIM +
      "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" "
      "TAVREL_FAULT_RENAME=1 TAVREL_FAULT_SIGNAL=";
  const struct {
    const char* what;
    std::string prefix;
    int code;
    const char* said;
    bool converted;
  } cases[] = {{"file-size limit", "ulimit -f 4;", 1, "File too large", false},
               {"SIGTERM", "export " + shim + "15;", 143, "interrupted (SIGTERM)", true},
               {"SIGINT", "export " + shim + "2;", 130, "interrupted (SIGINT)", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Skin s;
    const std::vector<std::uint8_t> original = Bmp32(32, 48, 0xFF00FF);
    test::WriteBytes(s.File("cheat.bmp"), original);
    const test::CommandRun r = test::RunCommand(
        "(" + c.prefix + " exec '" TAVREL_PROGRAM "' check '" + s.dir + "' --convert) 2>&1");
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    EXPECT_EQ(test::ReadBytes(s.File("cheat.bmp")) != original, c.converted);
    for (const auto& entry : fs::directory_iterator(s.dir))
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace

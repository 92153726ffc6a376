#include "tools/image_file_requester.h"

#include <gtest/gtest.h>

#include "os/file_io.h"
#include "platform/headless/headless_ui.h"
#include "state/app_state.h"
#include "support/test_support.h"

namespace {

TEST(SkinFilePath, JoinsTheAnswerToTheSkinFolder) {
  state::SetAppStateDefaults();
  const struct {
    const char *skinXml, *answer, *path;
  } cases[] = {
      {"/skins/blue/skin.xml", "top.png", "/skins/blue/top.png"},
      {"/skins/blue/skin.xml", "../red/top.png", "/skins/red/top.png"},
      {"/skins/blue/skin.xml", "../../../../etc/x.png", "/etc/x.png"},
      {"/skins/blue/skin.xml", "/abs/x.png", "/abs/x.png"},
      {"", "/abs/x.png", "/abs/x.png"},
      {"", "x.png", "x.png"},
      {"rel/skin/skin.xml", "../../../x.png", "../x.png"},
      {"/skins/blue/skin.xml", "", ""},
  };
  for (const auto& c : cases) {
    state::App().SkinXmlPath = c.skinXml;
    EXPECT_EQ(tools::SkinFilePath(c.answer), c.path) << c.skinXml << " + " << c.answer;
    // The inverse of what the requester does with an absolute choice.
    if (c.skinXml[0] == '/' && c.path[0] == '/') {
      EXPECT_EQ(tools::SkinFilePath(tools::RelativePath(os::FolderOf(c.skinXml), c.path)), c.path);
    }
  }
  state::SetAppStateDefaults();
}

TEST(RelativePath, AgainstTheSkinFolder) {
  struct Case {
    const char *base, *target, *result;
  } cases[] = {
      {"/skins/blue/", "/skins/blue/top.bmp", "top.bmp"},
      {"/skins/blue/", "/skins/blue/gfx/top.bmp", "gfx/top.bmp"},
      {"/skins/blue/", "/skins/red/top.bmp", "../red/top.bmp"},
      {"/skins/blue/", "/other/top.bmp", "../../other/top.bmp"},
      {"", "/skins/top.bmp", "/skins/top.bmp"},
      {"/skins/blue/", "relative.bmp", "relative.bmp"},
      // A folder name that also appears further inside the target is no
      // common folder.
      {"/b/", "/a/x/b/file.png", "../a/x/b/file.png"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tools::RelativePath(c.base, c.target), c.result) << c.target;
}

TEST(ImageFileRequester, NamesAndExtensions) {
  test::TempFolder dir;
  ui::ScopedHeadlessBackend ui;
  state::SetAppStateDefaults();
  state::App().SkinXmlPath = dir.File("skin.xml");
  test::WriteText(dir.File("exists.png"), "x");
  test::WriteText(dir.File("newtop.png"), "x");
  test::WriteText(dir.File("red.jpeg"), "x");
  struct Case {
    std::string chosen;
    int pattern;  // selected when the requester closed
    bool save;
    std::string result;
  } cases[] = {
      {dir.File("a"), 1, true, "a.jpg"},
      {dir.File("a.jpeg"), 1, true, "a.jpg"},
      {dir.File("a.JPEG"), 1, true, "a.jpg"},
      {dir.File("A.PNG"), 2, true, "A.PNG"},
      {dir.File("b.bmp"), 0, true, "b.bmp"},
      // A picture's ending (any letter case) is kept whatever type was
      // selected.
      {dir.File("a.bmp"), 2, true, "a.bmp"},
      {dir.File("shot.JPG"), 2, true, "shot.JPG"},
      {dir.File("shot.Bmp"), 1, true, "shot.Bmp"},
      {dir.File("newtop.png"), 0, false, "newtop.png"},
      // Other endings are no picture's: the selected type's is added.
      {dir.File("a.gif"), 0, true, "a.gif.bmp"},
      {dir.File("a.png.txt"), 2, true, "a.png.txt.png"},
      // "All images" adds the preselected type's ending (x.png: PNG).
      {dir.File("all"), 3, true, "all.png"},
      {dir.File("all.jpeg"), 3, true, "all.jpg"},
      {"/elsewhere/c.png", 2, true, "../../elsewhere/c.png"},
      {dir.File("missing.png"), 2, false, ""},
      {dir.File("exists.png"), 2, false, "exists.png"},
      // An existing ".jpeg" is opened under its own name.
      {dir.File("red.jpeg"), 1, false, "red.jpeg"},
      {dir.File("red.jpeg"), 0, false, "red.jpeg"},
      {"", 2, true, ""},
  };
  for (const auto& c : cases) {
    ui->ScriptRequesters({c.chosen});
    ui->ScriptRequesterPattern(c.pattern);
    EXPECT_EQ(tools::ImageFileRequester("T", "x.png", true, true, true, c.save), c.result)
        << c.chosen;
  }
  // More than one type: "All images" comes last and lists them all; one
  // type alone has none.
  EXPECT_EQ(ui->Requesters().back().patterns,
            "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|"
            "All images (*.bmp, *.jpg, *.jpeg, *.png)|*.bmp;*.jpg;*.jpeg;*.png");
  ui->ScriptRequesters({dir.File("icon")});
  ui->ScriptRequesterPattern(0);
  EXPECT_EQ(tools::ImageFileRequester("T", "x.png", false, false, true, true), "icon.png");
  EXPECT_EQ(ui->Requesters().back().patterns, "PNG (*.png)|*.png");
  ui->ScriptRequesters({dir.File("icon")});
  ui->ScriptRequesterPattern(0);
  EXPECT_EQ(tools::ImageFileRequester("T", "x.bmp", true, false, true, true), "icon.bmp");
  EXPECT_EQ(ui->Requesters().back().patterns,
            "Bitmap (*.bmp)|*.bmp|PNG (*.png)|*.png|All images (*.bmp, *.png)|*.bmp;*.png");
  // The default file's extension picks the first pattern shown.
  for (auto [file, pattern] : {std::pair{"x.JPEG", 1}, {"y.png", 2}, {"z.gif", 0}, {"w", 0}}) {
    ui->ScriptRequesterPattern(-1);
    tools::ImageFileRequester("T", file, true, true, true, true);
    EXPECT_EQ(ui->Requesters().back().pattern, pattern) << file;
  }
  // With the built-in skin the chosen file comes back absolute.
  state::App().SkinXmlPath.clear();
  ui->ScriptRequesters({dir.File("d.png")});
  EXPECT_EQ(tools::ImageFileRequester("T", "x.png", true, true, true, true), dir.File("d.png"));
  state::SetAppStateDefaults();
}

// The requester asks about the name chosen; a name this code completes
// with an ending is asked about here when it names an existing file, and
// the chosen file's folder becomes the kind's start.
TEST(ImageFileRequester, CompletedNamesAskBeforeReplacing) {
  test::TempFolder dir;
  ui::ScopedHeadlessBackend ui;
  state::SetAppStateDefaults();
  test::WriteText(dir.File("shot.png"), "mine");
  test::WriteText(dir.File("photo.jpg"), "mine");
  const struct {
    std::string chosen;
    int answer;  // to the question, when one is asked
    bool asked;
    std::string result;
  } cases[] = {
      {dir.File("shot"), ui::AnswerYes, true, dir.File("shot.png")},
      {dir.File("shot"), ui::AnswerNo, true, ""},
      {dir.File("photo.jpeg"), ui::AnswerNo, true, ""},  // becomes photo.jpg
      {dir.File("new"), ui::AnswerNo, false, dir.File("new.png")},
      {dir.File("shot.png"), ui::AnswerNo, false, dir.File("shot.png")},  // the requester asked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    ui->ClearShown();
    ui->ScriptRequesters({c.chosen});
    ui->ScriptRequesterPattern(2);
    ui->ScriptAnswers({c.answer});
    EXPECT_EQ(tools::ImageFileRequester("T", "x.png", true, true, true, true,
                                        state::FolderKind::Screenshots),
              c.result);
    ASSERT_EQ(ui->Shown().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_NE(ui->Shown()[0].text.find("already exists"), std::string::npos);
    }
  }
  EXPECT_EQ(state::RequesterStart(state::FolderKind::Screenshots), dir.Folder());
  EXPECT_EQ(state::LastFolder(state::FolderKind::Images), "");
  state::SetAppStateDefaults();
}

}  // namespace

// A skin that does not load says which file failed and why, on a line of
// its own under the message: the parser's place for a broken skin.xml, the
// missing folder, the folder without skin.xml, the file that cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/shell_fixture.h"
#include "app/skin_file_commands.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using LoadErrors = ShellTest;

constexpr const char* kNotLoaded = "The XML-Skinfile could not be loaded.\r\n\r\n";

TEST_F(LoadErrors, TheMessageNamesTheFileAndTheReason) {
  test::TempFolder dir;
  fs::create_directories(dir.Path() / "broken");
  fs::create_directories(dir.Path() / "empty-folder");
  fs::create_directories(dir.Path() / "folder-named/skin.xml");
  // Line 2 holds a repaired "&" and two two-byte letters before the
  // mismatched end tag: the column is counted as an editor counts it.
  test::WriteText(dir.File("broken/skin.xml"),
                  "<skin>\r\n<skin-name>Tom & J\xC3\xA9r\xC3\xB4me</skin-nam>\r\n</skin>\r\n");
  test::WriteText(dir.File("unclosed.xml"), "<skin>\n<skin-name>x</skin-name>\n");
  test::WriteText(dir.File("empty.xml"), "");
  const struct {
    const char* name;
    std::string path, reason;
  } cases[] = {
      {"malformed", dir.File("broken/skin.xml"),
       "\"" + dir.File("broken/skin.xml") + "\": line 2, column 24: mismatched tag."},
      {"never closed", dir.File("unclosed.xml"),
       "\"" + dir.File("unclosed.xml") + "\": at the end of the file: no element found."},
      {"empty", dir.File("empty.xml"), "\"" + dir.File("empty.xml") + "\": the file is empty."},
      {"missing folder", dir.File("gone/skin.xml"),
       "The folder \"" + dir.File("gone/") + "\" does not exist."},
      {"folder without skin.xml", dir.File("empty-folder/skin.xml"),
       "The folder \"" + dir.File("empty-folder/") + "\" holds no skin.xml."},
      {"a folder where the file should be", dir.File("folder-named/skin.xml"),
       "\"" + dir.File("folder-named/skin.xml") + "\" is not a regular file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_->ClearShown();
    app::LoadChosenSkin(c.path);
    ASSERT_EQ(ui_->Shown().size(), 1u);
    EXPECT_EQ(ui_->Shown()[0].title, "Error");
    EXPECT_EQ(ui_->Shown()[0].text, kNotLoaded + c.reason);
    EXPECT_EQ(skin::TheSkin().name, "Halvek Skin") << "the built-in skin instead";
  }
}

// A file the user may not read gives the system's reason (root reads
// everything, so only other users can see this).
TEST_F(LoadErrors, AnUnreadableFileGivesTheSystemsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files of any mode";
  test::TempFolder dir;
  test::WriteText(dir.File("skin.xml"), "<skin/>");
  fs::permissions(dir.Path() / "skin.xml", fs::perms::none);
  app::LoadChosenSkin(dir.File("skin.xml"));
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].text,
            kNotLoaded + ("\"" + dir.File("skin.xml") + "\" cannot be read: Permission denied."));
}

// New Skin into a folder that takes no files says why the files are not
// there, not merely that skin.xml is missing.
TEST_F(LoadErrors, NewSkinIntoAFolderWithoutNewFilesSaysWhy) {
  ui_->ScriptAnswers({ui::AnswerYes});
  ui_->ScriptRequesters({"/proc"});
  app::CreateNewSkin();
  ASSERT_EQ(ui_->Shown().size(), 2u);
  EXPECT_EQ(ui_->Shown()[1].text,
            std::string(kNotLoaded) +
                "No file can be created in the folder \"/proc/\" (No such file or directory).");
}

}  // namespace

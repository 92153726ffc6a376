#include "app/skin_file_commands.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "app/shell_fixture.h"
#include "app/skin_loading.h"
#include "image/image.h"
#include "os/embedded_assets.h"
#include "skin/skin_check.h"
#include "skin/skin_xml.h"
#include "support/skin_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using SkinFiles = ShellTest;

// Width and height are in pixels. The ASSERT leaves only this helper, not the calling test, so
// after an unreadable file the caller goes on to its next check; the path in each message tells
// which file failed.
void ExpectBmp24(const std::string& path, int w, int h) {
  image::Image im;
  ASSERT_TRUE(image::LoadImageFile(path, im)) << path;
  EXPECT_EQ(im.bitsPerPixel, 24) << path;
  EXPECT_EQ(im.width, w) << path;
  EXPECT_EQ(im.height, h) << path;
}

TEST_F(SkinFiles, NewSkinWritesTheTemplateAndLoadsIt) {
  test::TempFolder dir;
  test::WriteText(dir.File("skin.xml"), "old");
  test::WriteText(dir.File("notes.txt"), "mine");
  ui_->OpenWindow(ids::kIconToolWindow, {0, 0, 10, 10}, "icons", 0, 0);

  ui_->ScriptAnswers({ui::AnswerNo});
  app::CreateNewSkin();
  EXPECT_TRUE(ui_->Requesters().empty()) << "No ends the command";
  ui_->ScriptAnswers({ui::AnswerYes});
  app::CreateNewSkin();  // requester cancelled
  EXPECT_EQ(test::ReadText(dir.File("skin.xml")), "old");

  // A skin already in the chosen folder is written over only when the user
  // agrees; "No" is the default, so Return keeps the files.
  ui_->ScriptAnswers({ui::AnswerYes, ui::AnswerNo});
  ui_->ScriptRequesters({dir.Path().string()});
  app::CreateNewSkin();
  EXPECT_EQ(test::ReadText(dir.File("skin.xml")), "old");
  EXPECT_EQ(ui_->Shown().back().text,
            "Some of the Files to save exists already.\r\nReally Save Skin there (overwrite "
            "files)?");
  EXPECT_EQ(ui_->Shown().back().buttons, ui::Buttons::YesNoDefaultNo);
  EXPECT_TRUE(ui_->IsWindow(ids::kIconToolWindow)) << "nothing changes on No";

  ui_->ScriptAnswers({ui::AnswerYes, ui::AnswerYes});
  ui_->ScriptRequesters({dir.Path().string()});  // no trailing separator
  app::CreateNewSkin();
  const auto shown = ui_->Shown();
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[4].title, "Question");
  EXPECT_EQ(shown[4].text, "Really create new skin?\r\nNot saved Data will be lost!");
  const auto req = ui_->Requesters().back();
  EXPECT_EQ(req.kind, ui::ShownRequester::Folder);
  EXPECT_EQ(req.title,
            "Select the directory, where to save the Skin:\r\nExisting Skin-Data there will be "
            "overwritten!");
  EXPECT_EQ(test::ReadText(dir.File("skin.xml")), skin::NewSkinTemplate);
  EXPECT_EQ(test::ReadText(dir.File("notes.txt")), "mine");
  for (const char* f : {"bg_bottom.bmp", "bg_top.bmp"}) ExpectBmp24(dir.File(f), 256, 192);
  ExpectBmp24(dir.File("icons_menu.bmp"), 128, 192);
  ExpectBmp24(dir.File("scrollbar.bmp"), 8, 64);
  ExpectBmp24(dir.File("icons_cheat.bmp"), 32, 48);
  EXPECT_EQ(state::App().SkinXmlPath, dir.File("skin.xml"));
  EXPECT_EQ(skin::TheSkin().name, "New Skin");
  EXPECT_FALSE(ui_->IsWindow(ids::kIconToolWindow));
  for (int item = 2017; item <= 2027; ++item) EXPECT_TRUE(ui_->MenuEnabled(item)) << item;
  EXPECT_EQ(ui_->Shown().size(), 6u) << "template bitmaps are 24-bit: nothing to ask";
  // What New Skin writes passes the checker without a single finding: each
  // sheet's transparent colour is used by some of its pixels.
  for (const skin::CheckFinding& f : skin::CheckSkin(dir.File("skin.xml")).findings)
    ADD_FAILURE() << f.file << ": " << f.message;
}

TEST_F(SkinFiles, LoadSkinAsksOnlyWhenASkinFileIsLoaded) {
  test::TempFolder dir;
  ui_->ScriptAnswers({ui::AnswerYes});
  ui_->ScriptRequesters({dir.Path().string()});
  app::CreateNewSkin();
  // The skin itself stays loaded; only the path is emptied, and the path alone decides whether the
  // command asks first.
  state::App().SkinXmlPath.clear();
  ui_->ClearShown();

  app::LoadSkinFromFile();  // empty SkinXmlPath: no question; cancelled
  EXPECT_TRUE(ui_->Shown().empty());
  auto req = ui_->Requesters().back();
  EXPECT_EQ(req.kind, ui::ShownRequester::Open);
  EXPECT_EQ(req.title, "Select skin.xml File");
  EXPECT_EQ(req.patterns, "XML Skin File (*.xml)|*.xml|All Files (*.*)|*.*");
  EXPECT_EQ(req.pattern, 0);
  EXPECT_EQ(state::App().SkinXmlPath, "");

  // The path is still empty because the last requester was cancelled, so this load needs no queued
  // answer.
  ui_->ScriptRequesters({dir.File("skin.xml")});
  app::LoadSkinFromFile();
  EXPECT_EQ(state::App().SkinXmlPath, dir.File("skin.xml"));
  EXPECT_EQ(skin::TheSkin().name, "New Skin");

  // From here on a skin file is loaded, so the question comes first.
  ui_->ScriptAnswers({ui::AnswerNo});
  app::LoadSkinFromFile();
  EXPECT_EQ(ui_->Shown().back().text, "Really load another skin?\r\nNot saved Data will be lost!");
  // The three are the folder requester of CreateNewSkin, the cancelled one and the one that chose
  // skin.xml. ClearShown did not drop the first, and the No added none.
  EXPECT_EQ(ui_->Requesters().size(), 3u) << "No ends before the requester";

  // The element is never closed, so the parser reaches the end of the file with an error.
  test::WriteText(dir.File("bad.xml"), "<skin>");
  ui_->ScriptAnswers({ui::AnswerYes});
  ui_->ScriptRequesters({dir.File("bad.xml")});
  app::LoadSkinFromFile();
  EXPECT_EQ(ui_->Shown().back().text, "The XML-Skinfile could not be loaded.\r\n\r\n\"" +
                                          dir.File("bad.xml") +
                                          "\": at the end of the file: no element found.");
  // A file that fails to parse leaves the built-in skin in place, not the skin loaded before it,
  // while the path already names the bad file.
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
  EXPECT_EQ(state::App().SkinXmlPath, dir.File("bad.xml"));
}

TEST_F(SkinFiles, SaveSkinAsCopiesTheSixFiles) {
  test::TempFolder src, dst;
  fs::create_directory(src.Path() / "gfx");
  skin::SkinXmlValues v;
  v.name = "S", v.topBitmap = "top.bmp", v.bottomBitmap = "gfx/bottom.bmp";
  v.menuIconBitmap = "menu.bmp", v.scrollbarBitmap = "scroll.bmp", v.cheatIconBitmap = "cheat.bmp";
  ASSERT_TRUE(skin::WriteSkinXml(src.File("myskin.xml"), v));
  for (const char* f : {"top.bmp", "gfx/bottom.bmp", "menu.bmp", "scroll.bmp", "cheat.bmp"})
    test::WriteText(src.File(f), std::string("data of ") + f);
  state::App().SkinXmlPath = src.File("myskin.xml");
  app::ReadSkinXml(src.File("myskin.xml"));

  ui_->ScriptRequesters({dst.Folder()});
  app::SaveSkinAs();
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_EQ(test::ReadText(dst.File("myskin.xml")), test::ReadText(src.File("myskin.xml")));
  // A bitmap in a subfolder goes where the saved skin.xml names it, so the
  // saved skin loads.
  EXPECT_EQ(test::ReadText(dst.File("gfx/bottom.bmp")), "data of gfx/bottom.bmp");
  EXPECT_FALSE(fs::exists(dst.File("bottom.bmp")));
  EXPECT_EQ(test::ReadText(dst.File("cheat.bmp")), "data of cheat.bmp");
  EXPECT_EQ(state::App().SkinXmlPath, src.File("myskin.xml"));
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Skin saved:");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), dst.File("myskin.xml"));
  EXPECT_TRUE(app::ReadSkinXml(dst.File("myskin.xml")));
  EXPECT_EQ(test::ReadText(dst.File(skin::TheSkin().bottomBitmap)), "data of gfx/bottom.bmp");
  app::ReadSkinXml(src.File("myskin.xml"));

  // Existing targets: asked first; No copies nothing.
  test::WriteText(src.File("top.bmp"), "changed");
  ui_->ScriptRequesters({dst.Folder()});
  ui_->ScriptAnswers({ui::AnswerNo});
  app::SaveSkinAs();
  EXPECT_EQ(
      ui_->Shown().back().text,
      "Some of the Files to save exists already.\r\nReally Save Skin there (overwrite files)?");
  EXPECT_EQ(test::ReadText(dst.File("top.bmp")), "data of top.bmp");

  // A missing source is summed up in one message, and nothing is copied.
  fs::remove(src.File("menu.bmp"));
  ui_->ClearShown();
  ui_->ScriptRequesters({dst.Folder()});
  ui_->ScriptAnswers({ui::AnswerYes});
  app::SaveSkinAs();
  ASSERT_EQ(ui_->Shown().size(), 2u);
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Skin not saved:");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), dst.Folder());
  EXPECT_EQ(ui_->Shown()[1].title, "Error");
  EXPECT_EQ(ui_->Shown()[1].text, "Some of your files could not be saved.\r\n\r\n\"" +
                                      src.File("menu.bmp") +
                                      "\" cannot be read: No such file or directory.\r\n"
                                      "Nothing was written to \"" +
                                      dst.Folder() + "\".");
  EXPECT_EQ(test::ReadText(dst.File("top.bmp")), "data of top.bmp");
  test::WriteText(src.File("menu.bmp"), "data of menu.bmp");

  // Saving into the skin's own folder leaves every file intact.
  ui_->ScriptRequesters({src.Folder()});
  ui_->ScriptAnswers({ui::AnswerYes});
  app::SaveSkinAs();
  EXPECT_EQ(test::ReadText(src.File("top.bmp")), "changed");
  EXPECT_EQ(test::ReadText(src.File("gfx/bottom.bmp")), "data of gfx/bottom.bmp");

  // Names that cannot be saved inside the target are refused, nothing written.
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {{"../outside.bmp", "lies outside the skin folder"},
                 {"odd.xml", "would be saved over"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    test::TempFolder fresh;
    skin::SkinXmlValues odd = v;
    odd.cheatIconBitmap = r.name;
    ASSERT_TRUE(skin::WriteSkinXml(src.File("odd.xml"), odd));
    test::WriteText(src.Path().parent_path() / "outside.bmp", "outside");
    state::App().SkinXmlPath = src.File("odd.xml");
    app::ReadSkinXml(src.File("odd.xml"));
    ui_->ClearShown();
    ui_->ScriptRequesters({fresh.Folder()});
    app::SaveSkinAs();
    ASSERT_FALSE(ui_->Shown().empty());
    EXPECT_NE(ui_->Shown().back().text.find(r.reason), std::string::npos)
        << ui_->Shown().back().text;
    EXPECT_TRUE(fs::is_empty(fresh.Path()));
  }
}

// What a folder holds, file by file (sub-folders by name only).
std::map<std::string, std::string> Contents(const test::TempFolder& folder) {
  // The map sorts by name, so two snapshots compare equal whatever order the directory is listed
  // in. An extra, missing or changed file makes them differ.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? test::ReadText(entry.path().string()) : "(folder)";
  return files;
}

TEST_F(SkinFiles, SaveSkinAsWritesAllFilesOrNone) {
  test::TempFolder src;
  const skin::SkinXmlValues v = test::SampleSkinValues("Whole");
  ASSERT_TRUE(skin::WriteSkinXml(src.File("skin.xml"), v));
  for (const char* f : {"top.bmp", "bottom.bmp", "menu.bmp", "scrollbar.bmp", "cheat.bmp"})
    test::WriteText(src.File(f), std::string("data of ") + f);
  state::App().SkinXmlPath = src.File("skin.xml");
  ASSERT_TRUE(app::ReadSkinXml(src.File("skin.xml")));

  struct Case {
    const char* what;
    std::function<void(const test::TempFolder&dst)> spoil, mend;
    std::string reason;  // a part of the message
  } cases[] = {
      {"a bitmap that is a folder",
       [&](const test::TempFolder&) {
         fs::remove(src.File("scrollbar.bmp"));
         fs::create_directory(src.File("scrollbar.bmp"));
       },
       [&](const test::TempFolder&) {
         fs::remove(src.File("scrollbar.bmp"));
         test::WriteText(src.File("scrollbar.bmp"), "data of scrollbar.bmp");
       },
       "scrollbar.bmp"},
      {"a read-only target",
       [](const test::TempFolder& dst) {
         test::WriteText(dst.File("cheat.bmp"), "old cheat");
         fs::permissions(dst.File("cheat.bmp"), fs::perms::owner_read | fs::perms::group_read);
       },
       [](const test::TempFolder&) {}, "is read-only"},
      {"a target that is a folder",
       [](const test::TempFolder& dst) { fs::create_directory(dst.File("bottom.bmp")); },
       [](const test::TempFolder&) {}, "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder dst;
    test::WriteText(dst.File("top.bmp"), "old top");  // the user's, before the save
    c.spoil(dst);
    const auto before = Contents(dst);
    ui_->ClearShown();
    ui_->ScriptRequesters({dst.Folder()});
    ui_->ScriptAnswers({ui::AnswerYes});
    app::SaveSkinAs();
    ASSERT_EQ(ui_->Shown().size(), 2u);
    const std::string message = ui_->Shown()[1].text;
    EXPECT_TRUE(message.starts_with("Some of your files could not be saved.\r\n")) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // Not one file written or replaced, and no temporary file left.
    EXPECT_EQ(Contents(dst), before);
    c.mend(dst);
  }

  // Mended, the same save writes all six.
  test::TempFolder dst;
  ui_->ClearShown();
  ui_->ScriptRequesters({dst.Folder()});
  app::SaveSkinAs();
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_EQ(Contents(dst).size(), 6u);
  EXPECT_EQ(test::ReadText(dst.File("skin.xml")), test::ReadText(src.File("skin.xml")));
}

TEST_F(SkinFiles, SaveSkinAsWithTheBuiltInSkinCopiesNothing) {
  test::TempFolder dst;
  ui_->ScriptRequesters({dst.Folder()});
  app::SaveSkinAs();
  ASSERT_EQ(ui_->Shown().size(), 1u);
  // With no skin file loaded there is no source to name, so the message is the first sentence
  // alone, without a reason.
  EXPECT_EQ(ui_->Shown()[0].text, "Some of your files could not be saved.");
  EXPECT_TRUE(fs::is_empty(dst.Path()));
  app::SaveSkinAs();  // cancelled: nothing at all
  // Still the one box from the first call: a cancelled requester adds no message.
  EXPECT_EQ(ui_->Shown().size(), 1u);
}

TEST_F(SkinFiles, ExportsWriteTheBuiltInFiles) {
  test::TempFolder dir;
  // The first pass finds no "skin" folder and must create it; the second finds an empty one and
  // must accept it. Neither meets an existing file, so neither may ask.
  for (bool exists : {false, true}) {
    if (exists) fs::remove_all(dir.Path() / "skin"), fs::create_directory(dir.Path() / "skin");
    // The user picks the parent folder; the export adds "skin" to it.
    ui_->ScriptRequesters({dir.Folder()});
    app::ExportBuiltInSkin();
    EXPECT_EQ(test::ReadText(dir.File("skin/skin.xml")), skin::BuiltInDefaultSkin);
    ExpectBmp24(dir.File("skin/top_bg.bmp"), 256, 192);
    ExpectBmp24(dir.File("skin/bottom_bg.bmp"), 256, 192);
    ExpectBmp24(dir.File("skin/icons_menu.bmp"), 128, 192);
    ExpectBmp24(dir.File("skin/scrollbar.bmp"), 8, 64);
    ExpectBmp24(dir.File("skin/icons_cheat.bmp"), 32, 48);
  }
  EXPECT_EQ(ui_->Requesters().back().title, "Save Halvek Skin to");
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Halvek Skin exported:");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), dir.File("skin/skin.xml"));

  // Files already there are replaced only when the user agrees.
  test::WriteText(dir.File("skin/skin.xml"), "mine");
  // No has to come first: after Yes the text "mine" would be gone and a refused export could not
  // be told from one that wrote.
  for (int answer : {ui::AnswerNo, ui::AnswerYes}) {
    ui_->ClearShown();
    ui_->ScriptRequesters({dir.Folder()});
    ui_->ScriptAnswers({answer});
    app::ExportBuiltInSkin();
    ASSERT_EQ(ui_->Shown().size(), 1u);
    EXPECT_EQ(ui_->Shown()[0].text,
              "Some of the Files to save exists already.\r\nReally Save Skin there (overwrite "
              "files)?");
    EXPECT_EQ(test::ReadText(dir.File("skin/skin.xml")),
              answer == ui::AnswerYes ? skin::BuiltInDefaultSkin : "mine");
  }
  ui_->ClearShown();

  const auto graphic = os::EmbeddedAsset(skin::kHelperGraphicAsset);
  struct Case {
    const char* chosen;
    // The extension is compared without regard to case, so b.PNG is kept. Otherwise ".png" is
    // appended and not swapped in: d.bmp becomes d.bmp.png, not d.png.
    const char* written;
  } names[] = {{"a.png", "a.png"}, {"b.PNG", "b.PNG"}, {"c", "c.png"}, {"d.bmp", "d.bmp.png"}};
  for (const auto& n : names) {
    ui_->ScriptRequesters({dir.File(n.chosen)});
    app::ExportHelperGraphic();
    EXPECT_EQ(test::ReadBytes(dir.File(n.written)),
              std::vector<std::uint8_t>(graphic.begin(), graphic.end()))
        << n.chosen;
    EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Skin Helper Graphic saved:");
    EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), dir.File(n.written));
  }
  const auto req = ui_->Requesters().back();
  EXPECT_EQ(req.title, "Save Skin Helper Graphic");
  // The default name, in the folder chosen last.
  EXPECT_EQ(req.start, dir.File("mainmenugraphic.png"));
  EXPECT_EQ(req.patterns, "PNG (*.png)|*.png");
  EXPECT_TRUE(ui_->Shown().empty());

  // Exports that cannot be written say so, with the reason once.
  const std::string readOnly = dir.File("locked.png");
  test::WriteText(readOnly, "mine");
  fs::permissions(readOnly, fs::perms::owner_read);
  // A plain file where the export needs a folder, so "file/skin" cannot be created below it.
  test::WriteText(dir.File("file"), "not a folder");
  const struct {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*run)();
    std::string chosen;
    const char* reason;
  } failures[] = {
      {"helper graphic over a read-only file", [] { app::ExportHelperGraphic(); }, readOnly,
       "is read-only."},
      {"helper graphic into a missing folder", [] { app::ExportHelperGraphic(); },
       dir.File("gone/g.png"), "does not exist."},
      {"built-in skin under a file", [] { app::ExportBuiltInSkin(); }, dir.File("file"),
       "does not exist."},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    ui_->ClearShown();
    // A known text first, so that the status left by the previous export cannot pass for the one
    // expected here.
    ui_->SetStatusText(ids::kStatusBar, 0, "before");
    ui_->ScriptRequesters({f.chosen});
    f.run();
    EXPECT_TRUE(ui_->StatusText(ids::kStatusBar, 0).ends_with(" not saved:") ||
                ui_->StatusText(ids::kStatusBar, 0).ends_with(" not exported:"))
        << ui_->StatusText(ids::kStatusBar, 0);
    // The error is the only box, even for the read-only file that already exists: the graphic
    // export has no overwrite question of its own.
    ASSERT_EQ(ui_->Shown().size(), 1u);
    const std::string text = ui_->Shown()[0].text;
    EXPECT_TRUE(text.starts_with("Some of your files could not be saved.\r\n\r\n")) << text;
    EXPECT_NE(text.find(f.reason), std::string::npos) << text;
    // The first and the last occurrence are at the same position only if there is just one.
    EXPECT_EQ(text.find(f.reason), text.rfind(f.reason)) << "one reason, said once";
  }
  EXPECT_EQ(test::ReadText(readOnly), "mine");
}

}  // namespace

namespace {

// The other half of SaveSkinAsCrashLeavesALoadableSkin: run as a child of
// this test program (with the fault shim) to save the skin in
// TAVREL_SAVE_AS_FROM into TAVREL_SAVE_AS_TO; skipped when run on its own.
TEST_F(SkinFiles, SaveSkinAsChild) {
  const char* from = std::getenv("TAVREL_SAVE_AS_FROM");
  const char* to = std::getenv("TAVREL_SAVE_AS_TO");
  if (!from || !to) GTEST_SKIP() << "only as a child of SaveSkinAsCrashLeavesALoadableSkin";
  state::App().SkinXmlPath = std::string(from) + "skin.xml";
  ASSERT_TRUE(app::ReadSkinXml(state::App().SkinXmlPath));
  ui_->ScriptRequesters({to});
  ui_->ScriptAnswers({ui::AnswerYes});
  app::SaveSkinAs();
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Skin saved:");
}

// A kill before each rename of "Save Skin As" over an older skin: skin.xml
// is renamed last, so the folder always holds a skin that loads (the old
// skin.xml with some new bitmaps), and the next save removes the
// temporary files the kill left.
TEST_F(SkinFiles, SaveSkinAsCrashLeavesALoadableSkin) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  int kills = 0;
  for (int rename = 1; rename < 20; ++rename) {
    SCOPED_TRACE("killed before rename " + std::to_string(rename));
    test::TempFolder from, to;
    test::WriteSampleSkin(from.Folder(), test::SampleSkinValues("New"), 0x445566);
    test::WriteSampleSkin(to.Folder(), test::SampleSkinValues("Old"), 0x112233);
    const std::string oldXml = test::ReadText(to.File("skin.xml"));
    const std::string line =
        "TAVREL_SAVE_AS_FROM='" + from.Folder() + "' TAVREL_SAVE_AS_TO='" + to.Folder() +
        "' LD_PRELOAD='" + TAVREL_FAULT_SHIM + "' TAVREL_FAULT_RENAME=" + std::to_string(rename) +
        " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" '" + self +
        "' --gtest_filter=SkinFiles.SaveSkinAsChild >/dev/null 2>&1";
    const test::CommandRun child = test::RunCommand(line);
    if (child.code == 0) {
      EXPECT_NE(test::ReadText(to.File("skin.xml")), oldXml);  // saved whole
      break;
    }
    ++kills;
    EXPECT_EQ(test::ReadText(to.File("skin.xml")), oldXml);
    std::string why;
    ASSERT_TRUE(app::ReadSkinXml(to.File("skin.xml"), &why)) << why;
    EXPECT_EQ(skin::TheSkin().name, "Old");
    bool temps = false;
    for (const auto& entry : fs::directory_iterator(to.Path()))
      if (entry.path().filename().string().starts_with(".tavrel-")) {
        temps = true;
        const timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimes(entry.path().c_str(), past);  // a moment later
      }
    EXPECT_TRUE(temps);
    // The next save goes through and takes the leftovers with it.
    state::App().SkinXmlPath = from.File("skin.xml");
    ASSERT_TRUE(app::ReadSkinXml(state::App().SkinXmlPath));
    ui_->ScriptRequesters({to.Folder()});
    ui_->ScriptAnswers({ui::AnswerYes});
    app::SaveSkinAs();
    for (const auto& entry : fs::directory_iterator(to.Path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".tavrel-")) << entry.path();
  }
  EXPECT_GE(kills, 6);  // five bitmaps and skin.xml
}

}  // namespace

// Live reload: the settling rule on a made-up clock, and the whole path from
// a change on disk to the preview's images on the headless backend.
#include "app/live_reload.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/change_settler.h"
#include "app/drop_to_load.h"
#include "app/shell_fixture.h"
#include "app/skin_file_commands.h"
#include "app/zoom.h"
#include "image/image.h"
#include "skin/skin_images.h"
#include "skin/skin_xml.h"
#include "skindb/zip_archive.h"
#include "support/skin_fixture.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;
using app::ChangeSettler;
using os::FileStamp;

FileStamp Stamp(std::int64_t size) { return {true, 1, 2, size, 1000}; }

ChangeSettler::TimePoint At(int ms) {
  return ChangeSettler::TimePoint(std::chrono::milliseconds(ms));
}

TEST(ChangeSettler, ABurstOfChangesGivesOneReloadAfterTheLastOne) {
  ChangeSettler s;
  EXPECT_EQ(s.Changed(At(0), {Stamp(1)}).wakeAfter, 150ms);
  // More reports while waiting push the end out; none reloads.
  for (int t : {40, 80, 120}) EXPECT_FALSE(s.Changed(At(t), {Stamp(1)}).reload);
  ChangeSettler::Step step = s.Poll(At(150), {Stamp(1)});
  EXPECT_FALSE(step.reload);
  EXPECT_EQ(step.wakeAfter, 120ms);  // 150 ms after the report at 120
  step = s.Poll(At(270), {Stamp(1)});
  EXPECT_TRUE(step.reload);
  EXPECT_FALSE(step.wakeAfter);
  EXPECT_FALSE(s.Pending());
  // Nothing pending: a stray wake-up does nothing.
  step = s.Poll(At(500), {Stamp(1)});
  EXPECT_FALSE(step.reload);
  EXPECT_FALSE(step.wakeAfter);
}

TEST(ChangeSettler, AFileStillGrowingIsNotReadUntilItStopsChanging) {
  ChangeSettler s;
  s.Changed(At(0), {Stamp(100), Stamp(5)});
  // The writer is still at it when the wait ends, without a new report.
  ChangeSettler::Step step = s.Poll(At(150), {Stamp(400), Stamp(5)});
  EXPECT_FALSE(step.reload);
  EXPECT_EQ(step.wakeAfter, 150ms);
  step = s.Poll(At(300), {Stamp(900), Stamp(5)});
  EXPECT_FALSE(step.reload);
  // A file that disappeared for a rename is a change too.
  step = s.Poll(At(450), {FileStamp{}, Stamp(5)});
  EXPECT_FALSE(step.reload);
  step = s.Poll(At(600), {Stamp(900), Stamp(5)});
  EXPECT_FALSE(step.reload);
  // Quiet for the whole period: now it may be read.
  EXPECT_TRUE(s.Poll(At(750), {Stamp(900), Stamp(5)}).reload);
}

TEST(ChangeSettler, AnEarlyWakeUpWaitsForTheRest) {
  ChangeSettler s;
  s.Changed(At(0), {Stamp(1)});
  ChangeSettler::Step step = s.Poll(At(100), {Stamp(1)});
  EXPECT_FALSE(step.reload);
  EXPECT_EQ(step.wakeAfter, 50ms);
  EXPECT_TRUE(s.Poll(At(150), {Stamp(1)}).reload);
}

std::uint32_t TopPixel() {
  const skin::DisplayImage& top = skin::TheSkinImages().TopBackground;
  return top.pixels ? top.pixels->data[0] & 0xFFFFFFu : 0xDEAD;
}

class LiveReload : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    app::ResetLiveReload();
    app::SetLiveReloadClock([this] { return now_; });
    test::WriteSampleSkin(dir_.Folder(), v_, 0x112233);
    app::LoadChosenSkin(dir_.File("skin.xml"));
    app::UpdateWatchedFiles();
    ASSERT_EQ(TopPixel(), 0x112233u);
    ui_->ClearShown();
  }
  void TearDown() override {
    app::ResetLiveReload();
    app::SetLiveReloadClock([] { return std::chrono::steady_clock::now(); });
    ShellTest::TearDown();
  }
  void Bitmap(const std::string& name, int w, int h, std::uint32_t rgb) {
    test::WriteSolidBmp(dir_.File(name), w, h, rgb);
    Written(name);
  }
  // File systems keep modification times in steps of a few milliseconds, and
  // these writes follow each other faster than that: each gets a time of its
  // own, as saves made by hand have.
  void Written(const std::string& name) {
    std::filesystem::last_write_time(
        dir_.File(name),
        std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++writes_));
  }
  // A change report now, then the wake-ups the program asks for, each taken
  // at the time it asked for.
  void ChangeSettles() {
    ASSERT_TRUE(app::HandleEvent({ui::kFilesChanged, 0, 0}));
    for (int i = 0; i < 5 && ui_->Watcher().PendingWake() >= 0; ++i) {
      const int wait = ui_->Watcher().PendingWake();
      ui_->Watcher().WakeAfter(-1);
      now_ += std::chrono::milliseconds(wait);
      ASSERT_TRUE(app::HandleEvent({ui::kWatchTimer, 0, 0}));
    }
  }

  test::TempFolder dir_;
  skin::SkinXmlValues v_ = test::SampleSkinValues("Live");
  std::chrono::steady_clock::time_point now_{std::chrono::seconds(100)};
  int writes_ = 0;
};

TEST_F(LiveReload, WatchesTheLoadedSkinsSixFiles) {
  EXPECT_EQ(ui_->Watcher().Watched(),
            (std::vector<std::string>{dir_.File("skin.xml"), dir_.File("top.bmp"),
                                      dir_.File("bottom.bmp"), dir_.File("menu.bmp"),
                                      dir_.File("cheat.bmp"), dir_.File("scrollbar.bmp")}));
  // The built-in skin has no files; neither does the option switched off.
  state::App().SkinXmlPath.clear();
  app::UpdateWatchedFiles();
  EXPECT_TRUE(ui_->Watcher().Watched().empty());
  state::App().SkinXmlPath = dir_.File("skin.xml");
  app::UpdateWatchedFiles();
  EXPECT_EQ(ui_->Watcher().Watched().size(), 6u);
  Menu(ids::kMenuWatchFiles);
  EXPECT_FALSE(ui_->MenuChecked(ids::kMenuWatchFiles));
  EXPECT_TRUE(ui_->Watcher().Watched().empty());
  Menu(ids::kMenuWatchFiles);
  EXPECT_TRUE(ui_->MenuChecked(ids::kMenuWatchFiles));
  EXPECT_EQ(ui_->Watcher().Watched().size(), 6u);
}

TEST_F(LiveReload, ABitmapSavedOnDiskIsShownSilentlyOnceItSettled) {
  Bitmap("top.bmp", 256, 192, 0x445566);
  ASSERT_TRUE(app::HandleEvent({ui::kFilesChanged, 0, 0}));
  EXPECT_EQ(ui_->Watcher().PendingWake(), 150);
  EXPECT_EQ(TopPixel(), 0x112233u) << "read before the file settled";
  ui_->Watcher().WakeAfter(-1);
  now_ += 150ms;
  ASSERT_TRUE(app::HandleEvent({ui::kWatchTimer, 0, 0}));
  EXPECT_EQ(TopPixel(), 0x445566u);
  EXPECT_TRUE(ui_->Shown().empty()) << "a live reload asks nothing";
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Live 1");
}

TEST_F(LiveReload, ANon24BitSaveReloadsWithANoteInsteadOfTheQuestion) {
  state::App().SkinBitmapCheck = 1;  // as right after "Load Skin"
  // A 32-bit BMP: decodes, but is not 24-bit.
  const std::vector<std::uint8_t> b = test::Bmp32(256, 192, 0x778899);
  test::WriteBytes(dir_.File("top.bmp"), b);
  Written("top.bmp");
  ChangeSettles();
  EXPECT_EQ(TopPixel(), 0x778899u);
  EXPECT_TRUE(ui_->Shown().empty()) << "no box pops up at a save";
  // The handheld would refuse it: the status bar says which file.
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), app::kNot24BitText);
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), "top.bmp");
  EXPECT_EQ(test::ReadBytes(dir_.File("top.bmp")), b) << "nothing converted unasked";
}

TEST_F(LiveReload, AFileThatDoesNotLoadKeepsTheLastGoodSkinAndSaysSo) {
  struct Fault {
    const char* file;
    const char* content;
    const char* why;
  };
  for (const Fault& f : {Fault{"top.bmp", "half a bitmap", "top.bmp cannot be decoded"},
                         Fault{"skin.xml", "<skin><skin-name>",
                               "skin.xml is not well-formed (at the end of the file: no element "
                               "found)"}}) {
    SCOPED_TRACE(f.file);
    const std::vector<std::uint8_t> good = test::ReadBytes(dir_.File(f.file));
    test::WriteText(dir_.File(f.file), f.content);
    Written(f.file);
    ChangeSettles();
    EXPECT_EQ(TopPixel(), 0x112233u);
    EXPECT_EQ(skin::TheSkin().name, "Live");
    EXPECT_TRUE(ui_->Shown().empty()) << ui_->Shown().front().text;
    EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), app::kNotReloadedText);
    EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), f.why);
    // The next save that loads is shown.
    test::WriteBytes(dir_.File(f.file), good);
    Written(f.file);
    Bitmap("top.bmp", 256, 192, 0x010203);
    ChangeSettles();
    EXPECT_EQ(TopPixel(), 0x010203u);
    EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Live 1");
    Bitmap("top.bmp", 256, 192, 0x112233);
    ChangeSettles();
  }
  // A bitmap removed (an editor's rename not finished) is reported the same way.
  std::filesystem::remove(dir_.File("cheat.bmp"));
  ChangeSettles();
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), "cheat.bmp is missing");
  EXPECT_TRUE(ui_->Shown().empty());
}

// `rm -rf SKIN; cp -r COPY SKIN`: the deletion keeps the last good skin and
// says so; the copy that takes the folder's place is shown, again and again.
TEST_F(LiveReload, AFolderDeletedAndMadeAgainIsFollowed) {
  namespace fs = std::filesystem;
  test::TempFolder copies;
  for (const std::uint32_t rgb : {0x445566u, 0x778899u}) {
    SCOPED_TRACE(rgb);
    const fs::path copy = copies.Path() / std::to_string(rgb);
    fs::copy(dir_.Path(), copy, fs::copy_options::recursive);
    test::WriteSolidBmp((copy / "top.bmp").string(), 256, 192, rgb);
    fs::remove_all(dir_.Path());
    ChangeSettles();
    EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), app::kNotReloadedText);
    EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), "skin.xml cannot be read");
    fs::copy(copy, dir_.Path(), fs::copy_options::recursive);
    ChangeSettles();
    EXPECT_EQ(TopPixel(), rgb);
    EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Live 1");
    EXPECT_EQ(ui_->Watcher().Watched().size(), 6u);
    EXPECT_TRUE(ui_->Shown().empty());
  }
}

TEST_F(LiveReload, TheProgramsOwnSaveDoesNotReloadAgain) {
  // What the XML editor does on "Save XML": write, reload, tell the watcher.
  v_.name = "Edited";
  ASSERT_TRUE(skin::WriteSkinXml(dir_.File("skin.xml"), v_));
  app::ReloadCurrentSkin();
  app::NoteOwnSkinWrite();
  ui_->SetStatusText(ids::kStatusBar, 0, "marker");  // a reload would overwrite it
  ChangeSettles();
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "marker");
  // A change by someone else afterwards still reloads.
  Bitmap("top.bmp", 256, 192, 0x0A0B0C);
  ChangeSettles();
  EXPECT_EQ(TopPixel(), 0x0A0B0Cu);
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Edited 1");
}

TEST_F(LiveReload, ARenamedBitmapInSkinXmlIsWatchedAfterTheReload) {
  Bitmap("top2.bmp", 256, 192, 0x202020);
  v_.topBitmap = "top2.bmp";
  ASSERT_TRUE(skin::WriteSkinXml(dir_.File("skin.xml"), v_));
  Written("skin.xml");
  ChangeSettles();
  EXPECT_EQ(TopPixel(), 0x202020u);
  EXPECT_EQ(ui_->Watcher().Watched()[1], dir_.File("top2.bmp"));
}

TEST_F(LiveReload, ZoomMenuScalesTheMainWindowAndChecksOneItem) {
  Menu(ids::kMenuZoomFirst + 2);
  EXPECT_EQ(ui_->WindowZoom(ids::kMainWindow), 3);
  EXPECT_EQ(app::CurrentZoom(), 3);
  for (int z = 1; z <= 4; ++z) EXPECT_EQ(ui_->MenuChecked(ids::kMenuZoomFirst + z - 1), z == 3);
  app::RebuildToolsMenu(0);  // a rebuilt menu still shows the zoom in use
  EXPECT_TRUE(ui_->MenuChecked(ids::kMenuZoomFirst + 2));
  app::SetZoom(1);
  EXPECT_EQ(ui_->WindowZoom(ids::kMainWindow), 1);
}

// Drops: what is refused says why in the status bar; a skin loads as
// "Load Skin" would, question included.
TEST_F(LiveReload, DroppedSkinsLoadAndAnythingElseIsRefused) {
  test::TempFolder other;
  std::filesystem::copy(dir_.Path(), other.Path(), std::filesystem::copy_options::recursive);
  test::WriteSolidBmp(other.File("top.bmp"), 256, 192, 0x303030);
  test::WriteText(other.File("notes.txt"), "hello");
  test::WriteText(other.File("skin.zip"), "PK");
  std::filesystem::create_directory(other.File("empty"));

  struct Refused {
    std::vector<std::string> paths;
    const char* why;
  };
  for (const Refused& r :
       {Refused{{other.File("notes.txt")}, "drop a skin folder, a skin.xml or a skin .zip"},
        Refused{{other.File("skin.xml"), other.File("top.bmp")}, "drop one skin at a time"},
        Refused{{other.File("empty")}, "the folder holds no skin.xml"}}) {
    ui_->ScriptDrop(r.paths);
    app::HandleEvent({ui::kFilesDropped, 0, ids::kMainWindow});
    EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), app::kDropRefusedText);
    EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), r.why);
    EXPECT_EQ(state::App().SkinXmlPath, dir_.File("skin.xml"));
  }
  EXPECT_TRUE(ui_->Shown().empty());

  // The folder: "Really load another skin?" first; No keeps the skin.
  ui_->ScriptDrop({other.Folder()});
  ui_->ScriptAnswers({ui::AnswerNo});
  app::HandleEvent({ui::kFilesDropped, 0, ids::kMainWindow});
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].text, "Really load another skin?\r\nNot saved Data will be lost!");
  EXPECT_EQ(TopPixel(), 0x112233u);
  ui_->ScriptAnswers({ui::AnswerYes});
  app::HandleEvent({ui::kFilesDropped, 0, ids::kMainWindow});
  EXPECT_EQ(state::App().SkinXmlPath, other.File("skin.xml"));
  EXPECT_EQ(TopPixel(), 0x303030u);
  // ... and from then on the dropped skin's files are the ones watched.
  EXPECT_EQ(ui_->Watcher().Watched().front(), other.File("skin.xml"));

  // Its skin.xml works the same.
  ui_->ScriptDrop({dir_.File("skin.xml")});
  ui_->ScriptAnswers({ui::AnswerYes});
  app::HandleEvent({ui::kFilesDropped, 0, ids::kMainWindow});
  EXPECT_EQ(state::App().SkinXmlPath, dir_.File("skin.xml"));
  EXPECT_EQ(TopPixel(), 0x112233u);

  // A broken archive: the question first, then the unpacker's reason.
  ui_->ClearShown();
  ui_->ScriptDrop({other.File("skin.zip")});
  ui_->ScriptAnswers({ui::AnswerYes});
  app::HandleEvent({ui::kFilesDropped, 0, ids::kMainWindow});
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), app::kDropRefusedText);
  EXPECT_FALSE(ui_->StatusText(ids::kStatusBar, 1).empty());
  EXPECT_EQ(state::App().SkinXmlPath, dir_.File("skin.xml"));

  // A real archive of the other skin: unpacked into a new folder beside it
  // and loaded; dropped again, it goes to a second folder, the first kept.
  test::TempFolder zips;
  std::string why;
  ASSERT_TRUE(skindb::WriteSkinArchive(other.File("skin.xml"), zips.File("mine.zip"), &why)) << why;
  for (const char* folder : {"mine", "mine (2)"}) {
    ui_->ScriptDrop({zips.File("mine.zip")});
    ui_->ScriptAnswers({ui::AnswerYes});
    app::HandleEvent({ui::kFilesDropped, 0, ids::kMainWindow});
    EXPECT_EQ(state::App().SkinXmlPath, zips.File(folder) + "/skin.xml");
    EXPECT_EQ(TopPixel(), 0x303030u);
    EXPECT_TRUE(std::filesystem::exists(zips.File("mine") + "/top.bmp"));
  }
  // Unpacked through a temporary folder beside it, which is gone.
  for (const auto& entry : std::filesystem::directory_iterator(zips.Path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tavrel-unpack-")) << entry.path();
}

}  // namespace

// The XML editor's "Save XML" and live reload: the editor's own write is
// shown once, by its own reload, and never reloaded again from disk.
#include <chrono>

#include "app/live_reload.h"
#include "skin/colour_text.h"
#include "skin/skin_images.h"
#include "tools_fixture.h"

namespace {

class EditorLiveReload : public SkinFolderTest {
 protected:
  void SetUp() override {
    SkinFolderTest::SetUp();
    app::ResetLiveReload();
    app::SetLiveReloadClock([this] { return now_; });
    app::UpdateWatchedFiles();
  }
  void TearDown() override {
    app::ResetLiveReload();
    app::SetLiveReloadClock([] { return std::chrono::steady_clock::now(); });
    SkinFolderTest::TearDown();
  }
  // The change report of a write, and the wake-ups asked for after it.
  void ChangeReportedAndSettled() {
    app::HandleEvent({ui::kFilesChanged, 0, 0});
    for (int i = 0; i < 5 && ui_->Watcher().PendingWake() >= 0; ++i) {
      now_ += std::chrono::milliseconds(ui_->Watcher().PendingWake());
      ui_->Watcher().WakeAfter(-1);
      app::HandleEvent({ui::kWatchTimer, 0, 0});
    }
  }
  std::chrono::steady_clock::time_point now_{std::chrono::seconds(50)};
};

TEST_F(EditorLiveReload, SaveXmlIsNotReloadedASecondTime) {
  OpenEditor();
  Type(tools::editor_ids::kName, "Saved");
  Gadget(tools::editor_ids::kSave);
  ASSERT_EQ(skin::TheSkin().name, "Saved");
  CloseBox(tools::editor_ids::kWindow);              // closing reloads, as always
  ui_->SetStatusText(ids::kStatusBar, 0, "marker");  // a reload would replace it
  ChangeReportedAndSettled();
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "marker");
  EXPECT_TRUE(ui_->Shown().empty());
}

// Live reload goes on while the editor is open: the bitmaps show at once.
// Without unsaved changes the form shows the new skin.xml; with them the
// form wins over skin.xml until it is saved.
TEST_F(EditorLiveReload, FilesChangedUnderTheOpenEditorShowAtOnce) {
  using namespace tools::editor_ids;
  const auto topPixel = [] { return skin::TheSkinImages().TopBackground.pixels->data[0]; };
  OpenEditor();
  std::string xml = test::ReadText(dir.File("skin.xml"));
  xml.replace(xml.find("New Skin"), 8, "Outside");
  test::WriteText(dir.File("skin.xml"), xml);
  WriteBmp(dir.File("bg_top.bmp"), Solid(256, 192, 0xFF445566u));
  ChangeReportedAndSettled();
  EXPECT_EQ(topPixel(), 0x445566u);
  EXPECT_EQ(ui_->GadgetText(kName), "Outside");
  EXPECT_EQ(skin::TheSkin().name, "Outside");
  EXPECT_FALSE(tools::SkinEditorHasUnsavedChanges());
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Outside 1.0");

  // Unsaved work in the form: kept, and still unsaved; the bitmap shows.
  Type(kName, "Draft");
  Type(2058, "010203");
  WriteBmp(dir.File("bg_top.bmp"), Solid(256, 192, 0xFF778899u));
  ChangeReportedAndSettled();
  EXPECT_EQ(topPixel(), 0x778899u);
  EXPECT_EQ(ui_->GadgetText(kName), "Draft");
  EXPECT_EQ(skin::TheSkin().name, "Draft");
  EXPECT_EQ(skin::TheSkin().windowFill.load(), skin::ColourFromHex("010203"));
  EXPECT_TRUE(tools::SkinEditorHasUnsavedChanges());
  EXPECT_EQ(test::ReadText(dir.File("skin.xml")), xml);
  EXPECT_TRUE(ui_->Shown().empty()) << "live reload asks nothing";
}

}  // namespace

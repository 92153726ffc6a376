// The XML editor's "Save XML" and live reload: the editor's own write is
// shown once, by its own reload, and never reloaded again from disk.
#include <chrono>

#include "app/live_reload.h"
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

}  // namespace

// The program's own windows on the Qt backend (offscreen): the main window's
// gadgets, view buttons, Tools menu and Info dialog as a user meets them.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/skin_loading.h"
#include "app/tools_menu.h"
#include "modules/module_hooks.h"
#include "platform/ui.h"
#include "qt/qt_fixture.h"
#include "skin/skin_loading.h"
#include "state/app_state.h"
#include "state/object_ids.h"

namespace {

class MainWindowQt : public qttest::QtFixture {
 protected:
  void SetUp() override {
    QtFixture::SetUp();
    ui::InstallBackend(backend_.get());
    state::SetAppStateDefaults();
    modules::TheModuleHooks() = {};
    ASSERT_NE(app::BuildMainWindow(), nullptr);
    app::LoadBuiltInSkin();
  }
  void TearDown() override {
    ui::CloseWindow(ids::kInfoWindow);
    ui::CloseWindow(ids::kMainWindow);
    ui::InstallBackend(nullptr);
    state::SetAppStateDefaults();
    QtFixture::TearDown();
  }
  // Clicks a gadget with the mouse and hands the resulting event to the
  // program's loop.
  void ClickAndHandle(int id) {
    QWidget* w = widget(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton);
    auto event = NextEvent(ui::kGadget);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->item, id);
    app::HandleEvent(*event);
  }
  bool Pressed(int id) { return static_cast<QPushButton*>(widget(id))->isChecked(); }
};

TEST_F(MainWindowQt, ViewButtonsKeepExactlyOnePressed) {
  QWidget* main = widget(ids::kMainWindow);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->width(), 383);
  EXPECT_EQ(main->height(), 442);
  EXPECT_EQ(main->windowTitle(), "Vantiro Tavrel");
  EXPECT_TRUE(Pressed(2006));
  for (int button : {2008, 2008, 2011}) {
    ClickAndHandle(button);
    EXPECT_EQ(state::App().CurrentView, button - 2005);
    for (int id = 2006; id <= 2011; ++id) EXPECT_EQ(Pressed(id), id == button) << id;
  }
}

TEST_F(MainWindowQt, ToolsMenuShowsTheBuiltInFormWithItsMarks) {
  QMenu* menu = backend().MenuOf(ids::kToolsMenu);
  ASSERT_NE(menu, nullptr);
  QStringList top;
  for (QAction* a : menu->actions()) top << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(top.join("|").toStdString(),
            "Skin Database|-|New Skin|Load Skin|Save Skin As|-|Skinning Tools|Screenshots|"
            "Export Files|-|Options|Skin Module");
  EXPECT_TRUE(ui::MenuChecked(ids::kMenuScreenshotMode));
  EXPECT_FALSE(ui::MenuChecked(ids::kMenuSimulate16Bit));
  EXPECT_FALSE(ui::MenuEnabled(ids::kMenuXmlEditor));
  app::DispatchMenuCommand(ids::kMenuSimulate16Bit);
  EXPECT_TRUE(ui::MenuChecked(ids::kMenuSimulate16Bit));
  EXPECT_EQ(state::App().ColourMode, 2);
}

// What an active module relies on: once the main window is watched, moves
// and buttons over its preview arrive as events of window 2000.
TEST_F(MainWindowQt, WatchedMainWindowReportsThePointerOverThePreview) {
  QWidget* main = widget(ids::kMainWindow);
  ASSERT_NE(main, nullptr);
  ui::WatchPointer(ids::kMainWindow);
  QWidget* preview = main->childAt(QPoint(100, 100));  // inside the top screen
  ASSERT_NE(preview, nullptr);
  QTest::mouseMove(preview, QPoint(5, 5));
  auto move = NextEvent(ui::kPointerMoved);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->window, ids::kMainWindow);
  QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(5, 5));
  auto press = NextEvent(ui::kPointerButton);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->item, ui::kPrimaryButton);
  EXPECT_EQ(press->window, ids::kMainWindow);
  QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(5, 5));
  auto release = NextEvent(ui::kPointerButton);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->item, -ui::kPrimaryButton);
}

TEST_F(MainWindowQt, InfoDialogShowsItsTexts) {
  ClickAndHandle(ids::kInfoButton);
  QWidget* info = widget(ids::kInfoWindow);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->windowTitle(), "Tavrel 1.7 - Info");
  auto* skinText = qobject_cast<QLabel*>(widget(ids::kInfoSkinText));
  ASSERT_NE(skinText, nullptr);
  EXPECT_EQ(skinText->text().toStdString(), "Halvek Skin 1.3\nfrom Halvek");
  ClickAndHandle(ids::kInfoOkButton);
  EXPECT_FALSE(ui::IsWindow(ids::kInfoWindow));
}

// A long name without spaces and a long author wrap inside the gadget
// instead of running off both of its sides.
TEST_F(MainWindowQt, InfoDialogWrapsLongNames) {
  skin::TheSkin().name = "Averyveryverylongskinnamewithoutspaces";
  skin::TheSkin().author = "Someone";
  ClickAndHandle(ids::kInfoButton);
  auto* skinText = qobject_cast<QLabel*>(widget(ids::kInfoSkinText));
  ASSERT_NE(skinText, nullptr);
  ASSERT_GT(skinText->fontMetrics().horizontalAdvance(skinText->text().section('\n', 0, 0)),
            skinText->width())
      << "the fixture must be wider than the gadget";
  const QImage drawn = skinText->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb background = drawn.pixel(0, 0);
  auto inkInRows = [&](int y0, int y1) {
    for (int y = y0; y < std::min(y1, drawn.height()); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if (drawn.pixel(x, y) != background) return true;
    return false;
  };
  auto inkInColumn = [&](int x) {
    for (int y = 0; y < drawn.height(); ++y)
      if (drawn.pixel(x, y) != background) return true;
    return false;
  };
  // Two lines for the name and one for the author: ink below two lines.
  EXPECT_TRUE(inkInRows(2 * skinText->fontMetrics().lineSpacing(), drawn.height()));
  // Nothing touches the gadget's edges, as a clipped text would.
  EXPECT_FALSE(inkInColumn(0));
  EXPECT_FALSE(inkInColumn(drawn.width() - 1));
  ClickAndHandle(ids::kInfoOkButton);
}

TEST_F(MainWindowQt, ScriptedMessageBoxDuringAReload) {
  // A skin whose bitmaps are missing: "Reload" shows the loader's error box,
  // answered here by pressing its button.
  state::App().SkinXmlPath = "/nonexistent/skin.xml";
  QString seen;
  QTimer::singleShot(100, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        seen = box->windowTitle() + ": " + box->text();
        box->button(QMessageBox::Ok)->click();
      }
  });
  ClickAndHandle(ids::kReloadButton);
  EXPECT_TRUE(seen.startsWith("Error: Some of the Bitmaps")) << seen.toStdString();
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
}

}  // namespace

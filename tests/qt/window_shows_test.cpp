// What the windows show of what they hold: status fields that share the
// window's width and show their whole text as a tooltip, a pressed toggle
// button that stands out, the room a window has on its screen, Qt's own
// about box.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "qt_fixture.h"
#include "state/object_ids.h"

namespace {

using QtShows = qttest::QtFixture;

// Used by the resizing test alone; the other tests here open their windows under ids from
// state/object_ids.h.
constexpr int kSizableWindow = 9100, kSizableStatusBar = 9101;

// Finds the bar by its object name among the window's direct children, then takes only the labels
// directly inside it. The tests index the result by field number, relying on Qt listing children
// in the order they were added. Without a bar the list is empty, so a size assertion stops the
// test before it indexes.
QList<QLabel*> Fields(QWidget* window) {
  QWidget* bar = window->findChild<QWidget*>("tavrelStatusBar", Qt::FindDirectChildrenOnly);
  return bar ? bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly) : QList<QLabel*>{};
}

TEST_F(QtShows, StatusFieldsShareTheWidthAndShowTheirTextAsTooltip) {
  QWidget* window = OpenTestWindow(ids::kMainWindow, 383, 442);
  ASSERT_TRUE(window);
  // The widths asked for add up to 360 in a window of 383, so two fixed fields of 180 would leave
  // 23 pixels unused and fail the check below.
  backend().AddStatusBar(ids::kMainWindow, ids::kStatusBar, {180, 180});
  QList<QLabel*> fields = Fields(window);
  ASSERT_EQ(fields.size(), 2);
  // Two equal shares of the whole width, none of it left over.
  auto expectShares = [&](int width) {
    EXPECT_EQ(fields[0]->x(), 0);
    // An odd width has no equal halves: 383 splits into 191 and 192, hence the tolerance of one
    // pixel.
    EXPECT_NEAR(fields[0]->width(), fields[1]->width(), 1);
    // QRect::right() is x + width - 1, so adding 1 gives the edge just past the field. For 383
    // that edge has to lie between 381 and 383.
    EXPECT_GE(fields[1]->geometry().right() + 1, width - 2);
    EXPECT_LE(fields[1]->geometry().right() + 1, width);
  };
  expectShares(383);

  const std::string path = "/home/someone/skins/a long folder name/and another one/skin.xml";
  // Fields count from 0, so this is the right-hand one. The path is too long for its share, yet
  // label, tooltip and StatusText must each give it back uncut.
  backend().SetStatusText(ids::kStatusBar, 1, path);
  EXPECT_EQ(fields[1]->toolTip().toStdString(), path);
  EXPECT_EQ(fields[1]->text().toStdString(), path);
  EXPECT_EQ(backend().StatusText(ids::kStatusBar, 1), path);

  // Zoomed, the fields still fill the wider bar.
  backend().SetWindowZoom(ids::kMainWindow, 2);
  // Runs the event loop so that pending resize and layout events are handled before the positions
  // are read.
  QTest::qWait(20);
  expectShares(766);
  backend().SetWindowZoom(ids::kMainWindow, 1);
  QTest::qWait(20);
  expectShares(383);
}

TEST_F(QtShows, FieldsOfASizableWindowGrowWithIt) {
  QWidget* window = OpenTestWindow(kSizableWindow, 400, 300, 0,
                                   ui::kWindowTitleBar | ui::kWindowSizable | ui::kWindowCentred);
  ASSERT_TRUE(window);
  backend().AddStatusBar(kSizableWindow, kSizableStatusBar, {200});
  window->resize(700, 300);
  QTest::qWait(20);
  const QList<QLabel*> fields = Fields(window);
  ASSERT_EQ(fields.size(), 1);
  // Both the 200 asked for and the 400 the window opened with fall far short of 690, so the field
  // passes only if it followed the resize to 700.
  EXPECT_GE(fields[0]->width(), 690);
}

TEST_F(QtShows, APressedToggleButtonStandsOut) {
  QWidget* window = OpenTestWindow(ids::kMainWindow, 383, 442);
  ASSERT_TRUE(window);
  backend().AddButton(ids::kMainWindow, ids::kFirstViewButton, {290, 25, 70, 30}, "Main Menu",
                      ui::kButtonToggle);
  backend().AddButton(ids::kMainWindow, ids::kFirstViewButton + 1, {290, 60, 70, 30}, "Rom View",
                      ui::kButtonToggle);
  auto* pressed = qobject_cast<QPushButton*>(widget(ids::kFirstViewButton));
  auto* other = qobject_cast<QPushButton*>(widget(ids::kFirstViewButton + 1));
  ASSERT_TRUE(pressed && other);
  // The state is set by the program, without a click, so the look has to follow the state and not
  // only the mouse.
  backend().SetGadgetState(ids::kFirstViewButton, 1);
  EXPECT_TRUE(pressed->isChecked());
  EXPECT_TRUE(pressed->font().bold());
  EXPECT_FALSE(other->font().bold());
  // Compared with the window's own highlight colour instead of a fixed one, so the test holds
  // under whatever palette the platform supplies.
  EXPECT_EQ(pressed->palette().color(QPalette::Button),
            window->palette().color(QPalette::Highlight));
  EXPECT_NE(other->palette().color(QPalette::Button), pressed->palette().color(QPalette::Button));
  // Released, it looks like its neighbours again, at the window's font size.
  backend().SetGadgetState(ids::kFirstViewButton, 0);
  EXPECT_FALSE(pressed->font().bold());
  EXPECT_EQ(pressed->palette().color(QPalette::Button), other->palette().color(QPalette::Button));
  backend().SetWindowZoom(ids::kMainWindow, 2);
  // Pressing after the zoom matters: making the font bold from an unzoomed copy would bring back
  // the small size.
  backend().SetGadgetState(ids::kFirstViewButton, 1);
  QTest::qWait(20);
  EXPECT_EQ(pressed->font().pointSizeF(), window->font().pointSizeF()) << "the zoom's size kept";
}

TEST_F(QtShows, AvailableAreaIsTheScreensRoomLessTheFrame) {
  QWidget* window = OpenTestWindow(ids::kMainWindow, 383, 442);
  ASSERT_TRUE(window);
  const QRect screen = window->screen()->availableGeometry();
  const ui::Rect room = backend().AvailableScreenArea(ids::kMainWindow);
  EXPECT_GT(room.w, 0);
  EXPECT_GT(room.h, 0);
  // Height must be strictly less because of the title bar, while the width below may equal the
  // screen's, as a frame can have no side borders.
  EXPECT_LT(room.h, screen.height()) << "a title bar is left room for";
  EXPECT_LE(room.w, screen.width());
  EXPECT_GE(room.x, screen.x());
  EXPECT_GE(room.y, screen.y());
}

// A licence (a bordered text of many lines) keeps its lines off the border;
// a one-line value box keeps its single pixel.
TEST_F(QtShows, BorderedLongTextHasAMargin) {
  QWidget* window = OpenTestWindow(ids::kLicenceWindow, 600, 400);
  ASSERT_TRUE(window);
  // Both texts have a border; they differ in wrapping against centring, and in height, 300 against
  // 20.
  backend().AddText(ids::kLicenceWindow, 9200, {10, 10, 580, 300}, "licence",
                    ui::kTextBorder | ui::kTextWrap);
  backend().AddText(ids::kLicenceWindow, 9201, {10, 320, 100, 20}, "FF00FF",
                    ui::kTextBorder | ui::kTextCentred);
  EXPECT_EQ(qobject_cast<QLabel*>(widget(9200))->margin(), 8);
  EXPECT_EQ(qobject_cast<QLabel*>(widget(9201))->margin(), 1);
}

TEST_F(QtShows, ToolkitAboutIsQtsOwnAboutBox) {
  QWidget* window = OpenTestWindow(ids::kInfoWindow, 350, 260);
  ASSERT_TRUE(window);
  QString title, text;
  QWidget* parent = nullptr;
  // Armed before the call because ShowToolkitAbout returns only once the box is closed; the timer
  // fires inside the box's own event loop. If no message box is active, the strings stay empty and
  // the checks below fail.
  QTimer::singleShot(100, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      text = box->text();
      parent = box->parentWidget();
      box->close();
    }
  });
  backend().ShowToolkitAbout(ids::kInfoWindow);
  EXPECT_EQ(title, "About Qt");
  EXPECT_TRUE(text.contains("Qt")) << text.toStdString();
  EXPECT_EQ(parent, window);
}

}  // namespace

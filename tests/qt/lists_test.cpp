// The Qt backend's list box, drop-down list, large-icon list, panel, sizable
// windows and the main-thread queue.
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

#include "qt_fixture.h"
#include "state/object_ids.h"

namespace {

using qttest::QtFixture;
using QtLists = QtFixture;

// Shared by the tests here: a titled window the user can resize and maximize.
constexpr unsigned kSizable =
    ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowCentred | ui::kWindowSizable;
constexpr int kWindow = ids::kSkinDatabaseWindow;

// Drops the events already queued.
void Drain(ui::Backend& b) {
  // The tests call this before setting a state from the program, so that an event left over from
  // building the window is not taken for one the setting caused.
  while (b.PollWindowEvent().type != ui::kNoEvent) {
  }
}

TEST_F(QtLists, IconListShowsItsImagesAndReportsDoubleClicks) {
  ASSERT_TRUE(OpenTestWindow(kWindow, 600, 400, 0, kSizable));
  backend().AddIconList(kWindow, 4447, {10, 10, 560, 360});
  // Sets the one size images of this list may have, and empties the list, as the end of the test
  // shows.
  backend().ResetIconImages(4447, 150, 230);
  backend().SetIconSpacing(4447, 180, 280);
  std::vector<std::uint32_t> red(150 * 230, 0xFF0000);
  EXPECT_EQ(backend().AddIconImage(4447, red.data(), 150, 230), 0);
  // The refused image returns -1 in place of an index; the accepted one before it got index 0.
  EXPECT_EQ(backend().AddIconImage(4447, red.data(), 10, 10), -1);  // not the list's size
  // After the text come the item's data and its image index, where -1 means no image. The
  // ampersand must come back unchanged and not be taken as a shortcut mark.
  backend().AddListItem(4447, "Rock & Roll", 77, 0);
  backend().AddListItem(4447, "Second", 78, -1);
  auto* list = qobject_cast<QListWidget*>(widget(4447));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->viewMode(), QListView::IconMode);
  EXPECT_EQ(list->iconSize(), QSize(150, 230));
  EXPECT_EQ(list->gridSize(), QSize(180, 280));
  EXPECT_EQ(backend().ListItemCount(4447), 2);
  EXPECT_EQ(backend().ListItemText(4447, 0), "Rock & Roll");
  EXPECT_EQ(backend().ListItemData(4447, 1), 78);
  const QImage shown = list->item(0)->icon().pixmap(150, 230).toImage();
  // The mask drops the alpha byte. Pure red also shows up swapped channels, which would read
  // 0x0000FF.
  EXPECT_EQ(shown.pixel(75, 100) & 0xFFFFFF, 0xFF0000u);
  EXPECT_TRUE(list->item(1)->icon().isNull());

  // Selecting by the program is silent; the user's double click is not.
  Drain(backend());
  // Selects the second item, so that the later double click on the first one has a selection to
  // change.
  backend().SetGadgetState(4447, 1);
  EXPECT_EQ(backend().GadgetState(4447), 1);
  EXPECT_EQ(backend().PollWindowEvent().type, ui::kNoEvent);
  const QPoint centre = list->visualItemRect(list->item(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
  std::optional<ui::Event> e;
  bool doubleClicked = false;
  // Reads on until no gadget event arrives for half a second, because the clicks may queue other
  // events around the double click.
  while ((e = NextEvent(ui::kGadget, std::chrono::milliseconds(500))))
    if (e->kind == ui::GadgetEvent::DoubleClick && e->item == 4447 && e->window == kWindow)
      doubleClicked = true;
  EXPECT_TRUE(doubleClicked);
  EXPECT_EQ(backend().GadgetState(4447), 0);

  // A reset drops the items and the images.
  backend().ResetIconImages(4447, 150, 230);
  EXPECT_EQ(backend().ListItemCount(4447), 0);
  // Index 0 again shows that the image numbering restarted.
  EXPECT_EQ(backend().AddIconImage(4447, red.data(), 150, 230), 0);
}

// Setting a state from the program must queue nothing, while the same change by mouse or key
// reports the gadget: a Click from the list box, a Change from the drop-down list.
TEST_F(QtLists, ListBoxAndDropDownReportOnlyTheUsersChoice) {
  ASSERT_TRUE(OpenTestWindow(kWindow, 600, 400, 0, kSizable));
  backend().AddListBox(kWindow, 4446, {10, 10, 120, 300});
  backend().AddDropDownList(kWindow, 4453, {200, 10, 50, 200});
  for (int i = 1; i <= 3; ++i) {
    // The data differs from the index, so a mix-up would show: the item clicked below has index 2
    // and data 30.
    backend().AddListItem(4446, "Category " + std::to_string(i), 10 * i, -1);
    backend().AddListItem(4453, std::to_string(i), i, -1);
  }
  Drain(backend());
  backend().SetGadgetState(4446, 0);
  backend().SetGadgetState(4453, 2);
  EXPECT_EQ(backend().GadgetState(4446), 0);
  EXPECT_EQ(backend().GadgetState(4453), 2);
  EXPECT_EQ(backend().PollWindowEvent().type, ui::kNoEvent);
  EXPECT_EQ(widget(4453)->height(), 22);  // one line; 200 is the opened list

  auto* list = qobject_cast<QListWidget*>(widget(4446));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(2)).center());
  auto click = NextEvent(ui::kGadget);
  ASSERT_TRUE(click);
  EXPECT_EQ(click->item, 4446);
  EXPECT_EQ(click->kind, ui::GadgetEvent::Click);
  EXPECT_EQ(backend().ListItemData(4446, backend().GadgetState(4446)), 30);

  auto* box = qobject_cast<QComboBox*>(widget(4453));
  box->setFocus();
  // One step up from index 2, which the program set, gives index 1.
  QTest::keyClick(box, Qt::Key_Up);
  auto change = NextEvent(ui::kGadget);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->item, 4453);
  EXPECT_EQ(change->kind, ui::GadgetEvent::Change);
  EXPECT_EQ(backend().GadgetState(4453), 1);

  backend().ClearListItems(4453);
  EXPECT_EQ(backend().ListItemCount(4453), 0);
  // An emptied list has no selection, reported as -1.
  EXPECT_EQ(backend().GadgetState(4453), -1);
}

// The status bar has to follow a resize by itself, while the panel is placed anew through
// MoveGadget, as a program would do on a size event.
TEST_F(QtLists, SizableWindowKeepsItsStatusBarAtTheFoot) {
  QWidget* window = OpenTestWindow(kWindow, 600, 400, 0, kSizable);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  backend().SetMinimumClientSize(kWindow, 500, 300);
  backend().AddStatusBar(kWindow, 4449, {200});
  backend().AddInsetPanel(kWindow, 4450, {10, 340, 580, 40});
  // Qt's minimum size leaves out the window frame, so it equals the client size asked for.
  EXPECT_EQ(window->minimumSize(), QSize(500, 300));
  window->resize(700, 450);
  ui::Rect client = backend().ClientRect(kWindow);
  EXPECT_EQ(client.w, 700);
  // The client height includes the status bar: all 450 rows are reported.
  EXPECT_EQ(client.h, 450);
  QWidget* bar = widget(4449);
  ASSERT_TRUE(bar);
  // QRect's bottom is the last row inside, so a bar flush with a 450 high window ends at 449.
  EXPECT_EQ(bar->geometry().bottom(), 449);
  EXPECT_EQ(bar->width(), 700);
  backend().MoveGadget(4450, {10, 380, 680, 40});
  EXPECT_EQ(widget(4450)->geometry(), QRect(10, 380, 680, 40));
  // An unknown window number yields a rectangle of zero width.
  EXPECT_EQ(backend().ClientRect(12345).w, 0);
}

TEST_F(QtLists, CallsPostedFromAnotherThreadRunOnTheGuiThread) {
  ASSERT_TRUE(OpenTestWindow(kWindow, 300, 200, 0, kSizable));
  QThread* gui = QThread::currentThread();
  // Counts a call only when its number equals the count so far. If call 3 ran before call 2, it
  // would not be counted and the total would stay below 50, so the final check covers order as
  // well as number.
  std::atomic<int> ran{0};
  std::atomic<bool> onGui{true};
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i)
      backend().PostToMainThread([&, i] {
        if (QThread::currentThread() != gui) onGui = false;
        if (ran.load() == i) ran.fetch_add(1);  // in the order posted
      });
  });
  // Joined before the GUI thread polls, so posting must only queue the call; a post that waited
  // for its call to run would hang here.
  worker.join();
  // Polling is what runs the queued calls. The five second limit turns a lost call into a failed
  // check instead of an endless loop.
  QDeadlineTimer deadline(5000);
  while (ran.load() < 50 && !deadline.hasExpired()) backend().PollWindowEvent();
  EXPECT_EQ(ran.load(), 50);
  EXPECT_TRUE(onGui.load());
}

}  // namespace

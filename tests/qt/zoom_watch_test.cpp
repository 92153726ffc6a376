// The Qt side of the workbench options: the zoomed main window and preview,
// the file watcher's events, drops of local files.
#include <QDeadlineTimer>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <thread>

#include "qt_fixture.h"
#include "state/object_ids.h"
#include "support/test_support.h"

namespace {

using qttest::WaitUntil;

using QtWorkbench = qttest::QtFixture;

TEST_F(QtWorkbench, ZoomScalesWindowGadgetsAndPreviewPixelForPixel) {
  QWidget* window = OpenTestWindow(ids::kMainWindow, 383, 442);
  ASSERT_TRUE(window);
  backend().AddButton(ids::kMainWindow, ids::kReloadButton, {290, 305, 70, 40}, "Reload", 0);
  ui::FramePresenter* presenter = backend().OpenPreview(ids::kMainWindow, {10, 10, 256, 392});
  ASSERT_TRUE(presenter);
  // A frame of single-pixel detail: a checkerboard.
  std::vector<std::uint32_t> frame(256 * 392);
  for (int y = 0; y < 392; ++y)
    for (int x = 0; x < 256; ++x) frame[y * 256 + x] = ((x + y) % 2) ? 0xFFFFFF : 0x102030;
  std::thread([&] { presenter->Present(frame.data(), 256, 392, 256); }).join();

  backend().SetWindowZoom(ids::kMainWindow, 3);
  QTest::qWait(20);
  EXPECT_EQ(window->size(), QSize(383 * 3, 442 * 3));
  EXPECT_EQ(widget(ids::kReloadButton)->geometry(), QRect(870, 915, 210, 120));
  QWidget* preview = backend().PresenterOf(ids::kMainWindow)->Widget();
  ASSERT_EQ(preview->geometry(), QRect(30, 30, 768, 1176));
  const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(768, 1176));
  int wrong = 0;
  for (int y = 0; y < 1176; ++y)
    for (int x = 0; x < 768; ++x)
      wrong += (shown.pixel(x, y) & 0xFFFFFF) != frame[(y / 3) * 256 + x / 3];
  EXPECT_EQ(wrong, 0) << "not nearest-neighbour blocks";

  // The pointer comes back in frame pixels.
  auto pointer = [&] {
    ui::PointerState p;
    std::thread([&] { p = presenter->Pointer(); }).join();
    return p;
  };
  QTest::mouseMove(preview, QPoint(3 * 100 + 2, 3 * 300 + 1));
  EXPECT_TRUE(WaitUntil([&] { return pointer().x == 100 && pointer().y == 300; }));
  QTest::mouseMove(window, QPoint(1, 1));  // left of and above the preview
  EXPECT_TRUE(WaitUntil([&] { return pointer().x == -10 && pointer().y == -10; }));

  // Back to x1: the layout it was built with.
  backend().SetWindowZoom(ids::kMainWindow, 1);
  QTest::qWait(20);
  EXPECT_EQ(window->size(), QSize(383, 442));
  EXPECT_EQ(widget(ids::kReloadButton)->geometry(), QRect(290, 305, 70, 40));
  EXPECT_EQ(preview->geometry(), QRect(10, 10, 256, 392));
}

TEST_F(QtWorkbench, WatcherReportsChangesOnDiskAndWakesOnce) {
  test::TempFolder dir;
  const std::string file = dir.File("top.bmp");
  test::WriteText(file, "one");
  platform::FileWatcher* watcher = backend().FileWatcher();
  ASSERT_TRUE(watcher);
  watcher->Watch({file, dir.File("missing.bmp")});
  test::WriteText(file, "two, longer");
  EXPECT_TRUE(NextEvent(ui::kFilesChanged));
  // Replaced by a rename, as image editors save: still seen, and again after.
  test::WriteText(dir.File("new.tmp"), "three");
  std::filesystem::rename(dir.File("new.tmp"), file);
  EXPECT_TRUE(NextEvent(ui::kFilesChanged));
  QTest::qWait(50);
  while (backend().PollWindowEvent().type != ui::kNoEvent) {
  }
  test::WriteText(file, "four");
  EXPECT_TRUE(NextEvent(ui::kFilesChanged));
  // A file that appears later is seen through its folder.
  test::WriteText(dir.File("missing.bmp"), "here now");
  EXPECT_TRUE(NextEvent(ui::kFilesChanged));

  watcher->WakeAfter(30);
  watcher->WakeAfter(40);  // replaces the first
  EXPECT_TRUE(NextEvent(ui::kWatchTimer));
  EXPECT_FALSE(NextEvent(ui::kWatchTimer, std::chrono::milliseconds(150))) << "woken twice";
  watcher->WakeAfter(20);
  watcher->WakeAfter(-1);
  EXPECT_FALSE(NextEvent(ui::kWatchTimer, std::chrono::milliseconds(100)));

  // Not watching any more: changes go unreported.
  watcher->Watch({});
  QTest::qWait(20);
  while (backend().PollWindowEvent().type != ui::kNoEvent) {
  }
  test::WriteText(file, "five");
  EXPECT_FALSE(NextEvent(ui::kFilesChanged, std::chrono::milliseconds(200)));
}

// `rm -rf SKIN; cp -r COPY SKIN`, twice: after each, a save in the folder
// made again is still seen.
TEST_F(QtWorkbench, WatcherFollowsAFolderDeletedAndMadeAgain) {
  namespace fs = std::filesystem;
  test::TempFolder dir;
  const fs::path skin = dir.Path() / "skin", copy = dir.Path() / "copy";
  fs::create_directory(copy);
  test::WriteText((copy / "skin.xml").string(), "<skin/>");
  test::WriteText((copy / "top.bmp").string(), "top");
  fs::copy(copy, skin, fs::copy_options::recursive);
  const std::string top = (skin / "top.bmp").string();
  platform::FileWatcher* watcher = backend().FileWatcher();
  ASSERT_TRUE(watcher);
  watcher->Watch({(skin / "skin.xml").string(), top});
  auto drain = [this] {
    QTest::qWait(50);
    while (backend().PollWindowEvent().type != ui::kNoEvent) {
    }
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(skin);
    EXPECT_TRUE(NextEvent(ui::kFilesChanged)) << "the deletion went unseen";
    drain();
    fs::copy(copy, skin, fs::copy_options::recursive);
    EXPECT_TRUE(NextEvent(ui::kFilesChanged)) << "the folder's return went unseen";
    drain();
    test::WriteText(top, "saved " + std::to_string(round));
    EXPECT_TRUE(NextEvent(ui::kFilesChanged)) << "a save in the folder made again went unseen";
    drain();
  }
  watcher->Watch({});
}

// As the window system delivers a drag: it enters, then drops. Whether each
// was accepted, and the action the drop was taken with.
struct DragResult {
  bool entered = false, dropped = false;
  Qt::DropAction action = Qt::IgnoreAction;
};
DragResult Drag(QWidget* window, QMimeData& data, Qt::DropActions offered = Qt::CopyAction,
                Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QDragEnterEvent enter(QPoint(50, 50), offered, &data, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(window, &enter);
  QDropEvent drop(QPointF(50, 50), offered, &data, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(window, &drop);
  return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}
std::pair<bool, bool> DragAndDrop(QWidget* window, QMimeData& data) {
  const DragResult r = Drag(window, data);
  return {r.entered, r.dropped};
}

TEST_F(QtWorkbench, LocalFilesDroppedOnTheMainWindowArriveAsOneEvent) {
  QWidget* window =
      OpenTestWindow(ids::kMainWindow, 383, 442, 0, ui::kWindowTitleBar | ui::kWindowAcceptsDrops);
  ASSERT_TRUE(window);
  test::TempFolder dir;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.Folder())),
                QUrl(QStringLiteral("https://example.org/skin.zip"))});
  EXPECT_EQ(DragAndDrop(window, data), std::make_pair(true, true));
  std::optional<ui::Event> e = NextEvent(ui::kFilesDropped);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->window, ids::kMainWindow);
  // Only the local one; the web address is no file.
  std::vector<std::string> paths = backend().DroppedFiles();
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(std::filesystem::path(paths[0]), std::filesystem::path(dir.Folder()));

  // A drag with no local file is not taken: the desktop shows "no".
  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.org/skin.zip"))});
  EXPECT_FALSE(DragAndDrop(window, web).first);

  // A window opened without kWindowAcceptsDrops takes no files, whatever its
  // number.
  QWidget* other = OpenTestWindow(ids::kIconToolWindow, 120, 80);
  ASSERT_TRUE(other);
  EXPECT_EQ(DragAndDrop(other, data), std::make_pair(false, false));
  EXPECT_FALSE(NextEvent(ui::kFilesDropped, std::chrono::milliseconds(100)));
}

// A drag source that honours "move" deletes what it dragged: a dropped skin
// is taken as a copy even when the source proposes a move (Shift held), and
// a source that offers only a move is refused. Files that are no skin are
// refused, the desktop shows "no" for them.
TEST_F(QtWorkbench, DropsAreCopiesOfSkinsOnly) {
  QWidget* window =
      OpenTestWindow(ids::kMainWindow, 383, 442, 0, ui::kWindowTitleBar | ui::kWindowAcceptsDrops);
  ASSERT_TRUE(window);
  test::TempFolder dir;
  test::WriteText(dir.File("skin.XML"), "<skin/>");
  test::WriteText(dir.File("blue.zip"), "PK");
  test::WriteText(dir.File("notes.txt"), "x");
  test::WriteText(dir.File("top.bmp"), "BM");
  const auto url = [&](const std::string& name) {
    return QUrl::fromLocalFile(
        QString::fromStdString(name.empty() ? dir.Folder() : dir.File(name)));
  };
  const struct {
    std::vector<std::string> files;  // "" is the folder itself
    Qt::DropActions offered;
    bool taken;
  } cases[] = {
      {{""}, Qt::CopyAction | Qt::MoveAction, true},
      {{"skin.XML"}, Qt::CopyAction | Qt::MoveAction, true},
      {{"blue.zip"}, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, true},
      {{""}, Qt::MoveAction, false},
      {{"notes.txt"}, Qt::CopyAction | Qt::MoveAction, false},
      {{"top.bmp"}, Qt::CopyAction, false},
      {{"missing.xml"}, Qt::CopyAction, false},
      {{"", "notes.txt"}, Qt::CopyAction, false},
  };
  for (const auto& c : cases) {
    const std::string name = c.files.front() + (c.files.size() > 1 ? " and more" : "");
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& f : c.files) urls << url(f);
    data.setUrls(urls);
    if (c.offered & Qt::MoveAction) {
      // The premise: with Shift the desktop proposes a move.
      QDragEnterEvent probe(QPoint(1, 1), c.offered, &data, Qt::LeftButton, Qt::ShiftModifier);
      ASSERT_EQ(probe.proposedAction(), Qt::MoveAction) << name;
    }
    const DragResult r = Drag(window, data, c.offered, Qt::ShiftModifier);
    EXPECT_EQ(r.entered, c.taken) << name;
    EXPECT_EQ(r.dropped, c.taken) << name;
    if (c.taken) {
      EXPECT_EQ(r.action, Qt::CopyAction) << name;
      EXPECT_TRUE(NextEvent(ui::kFilesDropped)) << name;
      EXPECT_EQ(backend().DroppedFiles().size(), c.files.size()) << name;
    } else {
      EXPECT_FALSE(NextEvent(ui::kFilesDropped, std::chrono::milliseconds(50))) << name;
    }
  }
}

}  // namespace

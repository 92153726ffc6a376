// Windows, gadgets, the status bar and the event queue of the Qt backend.
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <thread>

#include "qt_fixture.h"
#include "state/object_ids.h"

namespace {

using qttest::QtFixture;
using QtWindows = QtFixture;
using QtGadgets = QtFixture;
using QtStatusBar = QtFixture;
using QtThreads = QtFixture;

// The plain dialog look, without a minimise box; tests that want one, or a centred window, add the
// flag themselves.
constexpr unsigned kDialog = ui::kWindowTitleBar | ui::kWindowSystemMenu;

// Opening a window can queue moves and resizes ahead of the event a test is after, so those are
// dropped. There is no time limit: the caller must have arranged for another event to come, or
// this waits on.
ui::Event NextNonGeometryEvent(ui::Backend& backend) {
  for (;;) {
    ui::Event event = backend.WaitWindowEvent();
    if (event.type != ui::kMoved && event.type != ui::kResized) return event;
  }
}

TEST_F(QtWindows, ClientAreaIsExactFixedAndCentred) {
  QWidget* main = OpenTestWindow(ids::kMainWindow, 300, 200, 0,
                                 kDialog | ui::kWindowMinimiseBox | ui::kWindowCentred);
  ASSERT_TRUE(main);
  EXPECT_EQ(main->size(), QSize(300, 200));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(main->minimumSize(), QSize(300, 200));
  EXPECT_EQ(main->maximumSize(), QSize(300, 200));
  EXPECT_TRUE(main->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Halving odd sizes rounds, so the centres may differ by up to two pixels, counted over x and y
  // together. The available geometry leaves out task bars and the like.
  EXPECT_LE((main->geometry().center() - screen.center()).manhattanLength(), 2);

  // Owned by the main window and centred on it.
  QWidget* child = OpenTestWindow(ids::kInfoWindow, 100, 80, ids::kMainWindow,
                                  kDialog | ui::kWindowCentredOnParent);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->size(), QSize(100, 80));
  // Unlike its owner, the child was opened without the minimise flag, and it does not take that
  // over from the main window.
  EXPECT_FALSE(child->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(child->windowHandle()->transientParent(), main->windowHandle());
  EXPECT_LE((child->geometry().center() - main->geometry().center()).manhattanLength(), 2);

  // Not centred: the client area goes where it is asked to.
  ASSERT_TRUE(backend().OpenWindow(ids::kIconToolWindow, {40, 50, 120, 90}, "Placed", kDialog, 0));
  QWidget* placed = widget(ids::kIconToolWindow);
  // The position is read only after the window is on screen, since the platform may still place it
  // while showing it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(placed));
  // geometry() leaves out the title bar and borders, so this is the client area; frameGeometry()
  // would include them.
  EXPECT_EQ(placed->geometry(), QRect(40, 50, 120, 90));
}

TEST_F(QtWindows, TitlesAndPopupsGetTheirDecorations) {
  // The dash and umlaut take several bytes each in UTF-8, so a title read as Latin-1 would come
  // out garbled.
  ASSERT_TRUE(backend().OpenWindow(ids::kMainWindow, {0, 0, 200, 100}, "Vorschau – Ärger",
                                   kDialog | ui::kWindowCentred, 0));
  EXPECT_EQ(widget(ids::kMainWindow)->windowTitle(), QString::fromUtf8("Vorschau – Ärger"));
  ASSERT_TRUE(backend().OpenWindow(ids::kInfoWindow, {10, 10, 150, 60}, "",
                                   ui::kWindowBorderlessPopup, ids::kMainWindow));
  const Qt::WindowFlags popup = widget(ids::kInfoWindow)->windowFlags();
  EXPECT_TRUE(popup & Qt::FramelessWindowHint);
  EXPECT_TRUE(popup & Qt::WindowStaysOnTopHint);
  // No separate show call is made: OpenWindow itself has to put the popup on screen.
  EXPECT_TRUE(widget(ids::kInfoWindow)->isVisible());
}

TEST_F(QtWindows, ModuleWindowTitleAndContainer) {
  QWidget* window = OpenTestWindow(5000, 200, 120, 0, kDialog);
  ASSERT_TRUE(window);
  backend().SetWindowTitle(5000, "Tavrel - Mine");
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavrel - Mine"));
  // A native child covering the whole client area.
  const std::uintptr_t id = backend().AddContainer(5000);
  ASSERT_NE(id, 0u);
  QWidget* container = window->findChild<QWidget*>(QStringLiteral("tavrelModuleContainer"));
  ASSERT_TRUE(container);
  EXPECT_EQ(container->geometry(), QRect(0, 0, 200, 120));
  // The returned number is the container's native window id, which code outside Qt can use to draw
  // or embed into it. 0 is kept for failure, as the unknown window 5999 shows.
  EXPECT_EQ(static_cast<std::uintptr_t>(container->winId()), id);
  EXPECT_EQ(backend().AddContainer(5999), 0u);  // no such window
  backend().SetWindowTitle(5999, "ignored");
}

TEST_F(QtWindows, CloseBoxOnlyAsks) {
  QWidget* main = OpenTestWindow(ids::kMainWindow);
  ASSERT_TRUE(main);
  // The platform window's close request: the path of the close box.
  main->windowHandle()->close();
  const auto event = NextEvent(ui::kClose);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->window, ids::kMainWindow);
  // The request only queues kClose. The window stays open and visible until the program calls
  // CloseWindow, which leaves it free to refuse.
  EXPECT_TRUE(backend().IsWindow(ids::kMainWindow));
  EXPECT_TRUE(main->isVisible());
}

TEST_F(QtWindows, MovingAWindowIsReported) {
  QWidget* main = OpenTestWindow(ids::kMainWindow);
  ASSERT_TRUE(main);
  // Empties the queue first, as opening the window may have reported moves already; otherwise the
  // event found below could be one of those.
  while (backend().PollWindowEvent().type != ui::kNoEvent) {
  }
  // Through the platform window, as when the user drags the title bar.
  main->windowHandle()->setPosition(main->windowHandle()->position() + QPoint(37, 21));
  const auto event = NextEvent(ui::kMoved);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->window, ids::kMainWindow);
}

// A window manager keeps an owned window above its owner and out of the task
// list only when told (WM_TRANSIENT_FOR on X11): the window handle carries it.
TEST_F(QtWindows, OwnedWindowsAreTransientForTheirOwner) {
  QWidget* main = OpenTestWindow(ids::kMainWindow);
  QWidget* owned = OpenTestWindow(ids::kInfoWindow, 200, 150, ids::kMainWindow);
  QWidget* free = OpenTestWindow(ids::kLicenceWindow, 200, 150);
  // A widget has a window handle only once its native window exists, and the checks below go
  // through these pointers.
  ASSERT_TRUE(main->windowHandle() && owned->windowHandle() && free->windowHandle());
  EXPECT_EQ(owned->windowHandle()->transientParent(), main->windowHandle());
  // X11 writes the relation for dialog-type windows only.
  EXPECT_EQ(owned->windowType(), Qt::Dialog);
  EXPECT_EQ(free->windowHandle()->transientParent(), nullptr);
  EXPECT_EQ(free->windowType(), Qt::Window);
}

TEST_F(QtWindows, ClosingAnOwnerClosesItsWindowsAndGadgets) {
  OpenTestWindow(ids::kMainWindow);
  OpenTestWindow(ids::kSkinEditorWindow, 200, 150, ids::kMainWindow);
  // The button sits in the owned window, not in the one that gets closed, so its removal proves
  // that closing passes from owner to owned window and on to the gadgets.
  backend().AddButton(ids::kSkinEditorWindow, 10, {5, 5, 80, 24}, "Save", 0);
  // Shows that the id was registered before the close, without which the later EXPECT_FALSE would
  // prove nothing.
  ASSERT_TRUE(backend().IsGadget(10));

  backend().CloseWindow(ids::kMainWindow);
  EXPECT_FALSE(backend().IsWindow(ids::kMainWindow));
  EXPECT_FALSE(backend().IsWindow(ids::kSkinEditorWindow));
  EXPECT_FALSE(backend().IsGadget(10));
  // Calls for what no longer exists do nothing.
  backend().SetGadgetText(10, "gone");
  backend().SetGadgetState(10, 1);
  // Adding to a closed window must not register the id either, which the check on gadget 11
  // confirms.
  backend().AddButton(ids::kMainWindow, 11, {5, 5, 80, 24}, "Late", 0);
  backend().RepaintWindow(ids::kMainWindow);
  EXPECT_EQ(backend().GadgetText(10), "");
  EXPECT_FALSE(backend().IsGadget(11));
  EXPECT_EQ(backend().OpenPreview(ids::kMainWindow, {0, 0, 10, 10}), nullptr);
}

TEST_F(QtGadgets, ButtonClickArrivesFromWaitWindowEvent) {
  OpenTestWindow(ids::kMainWindow);
  backend().AddButton(ids::kMainWindow, 2006, {12, 34, 90, 26}, "View 1", 0);
  QWidget* button = widget(2006);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->geometry(), QRect(12, 34, 90, 26));
  EXPECT_EQ(button->parentWidget(), widget(ids::kMainWindow));

  // The click comes while WaitWindowEvent is already waiting.
  QTimer::singleShot(30, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
  // The timer above fires only if WaitWindowEvent runs Qt's event loop while it waits; a wait that
  // blocked the thread would hang here.
  const ui::Event event = NextNonGeometryEvent(backend());
  EXPECT_EQ(event.type, ui::kGadget);
  EXPECT_EQ(event.item, 2006);
  EXPECT_EQ(event.window, ids::kMainWindow);
  EXPECT_EQ(event.kind, ui::GadgetEvent::Click);
}

TEST_F(QtGadgets, ToggleButtonStateRoundTrip) {
  OpenTestWindow(ids::kMainWindow);
  backend().AddButton(ids::kMainWindow, 20, {0, 0, 80, 24}, "Toggle", ui::kButtonToggle);
  backend().AddButton(ids::kMainWindow, 21, {0, 30, 80, 24}, "Plain", 0);
  auto* toggle = qobject_cast<QPushButton*>(widget(20));
  auto* plain = qobject_cast<QPushButton*>(widget(21));
  ASSERT_TRUE(toggle && plain);

  // The state goes 1 by call, 0 and 1 by clicks, then 0 by call. The queue is read only
  // afterwards, so it should hold exactly two events, one for each click.
  backend().SetGadgetState(20, 1);
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(backend().GadgetState(20), 1);
  QTest::mouseClick(toggle, Qt::LeftButton);  // the user releases it
  EXPECT_EQ(backend().GadgetState(20), 0);
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_EQ(backend().GadgetState(20), 1);
  backend().SetGadgetState(20, 0);
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(NextEvent(ui::kGadget)->item, 20);  // clicks are reported, set states are not
  EXPECT_EQ(NextEvent(ui::kGadget)->item, 20);
  // An absence can only be tested by waiting for a while: 50 ms without a gadget event counts as
  // none.
  EXPECT_FALSE(NextEvent(ui::kGadget, std::chrono::milliseconds(50)));

  // A push button never stays down; its state is only a stored value.
  EXPECT_FALSE(plain->isCheckable());
  // 5 is no meaningful pressed state, so reading it back after a click shows that neither the call
  // nor the click turned it into 0 or 1.
  backend().SetGadgetState(21, 5);
  QTest::mouseClick(plain, Qt::LeftButton);
  EXPECT_EQ(backend().GadgetState(21), 5);
}

TEST_F(QtGadgets, DisabledButtonIsNotReported) {
  OpenTestWindow(ids::kMainWindow);
  backend().AddButton(ids::kMainWindow, 30, {0, 0, 80, 24}, "Off", 0);
  backend().DisableGadget(30, true);
  EXPECT_FALSE(widget(30)->isEnabled());
  QTest::mouseClick(widget(30), Qt::LeftButton);
  EXPECT_FALSE(NextEvent(ui::kGadget, std::chrono::milliseconds(50)));
  // Enabling the button again and getting a click through shows that the silence before came from
  // disabling it, not from a button that was never connected.
  backend().DisableGadget(30, false);
  QTest::mouseClick(widget(30), Qt::LeftButton);
  EXPECT_TRUE(NextEvent(ui::kGadget));
}

TEST_F(QtGadgets, TextsShowLineBreaksAsPlainText) {
  OpenTestWindow(ids::kMainWindow, 400, 300);
  // One string tests three things: the Windows line break, markup that must appear literally, and
  // a two-byte UTF-8 letter.
  const std::string text = "Line 1\r\nLine <b>2</b> \xC3\xBC";
  const QString shown = QString::fromUtf8("Line 1\nLine <b>2</b> ü");
  struct Case {
    unsigned flags;
    Qt::Alignment horizontal;
    bool wraps, framed;
  } cases[] = {
      {0, Qt::AlignLeft, false, false},
      {ui::kTextCentred, Qt::AlignHCenter, false, false},
      {ui::kTextBorder | ui::kTextWrap, Qt::AlignLeft, true, true},
  };
  int id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Ids run 40, 41, 42 and the tops 10, 50, 90; at 36 high the labels do not overlap.
    backend().AddText(ids::kMainWindow, id, {10, 10 + 40 * (id - 40), 200, 36}, text, c.flags);
    auto* label = qobject_cast<QLabel*>(widget(id));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), shown);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
    EXPECT_EQ(label->wordWrap(), c.wraps);
    // Both parts are needed: a label can have a sunken shadow set while its shape is NoFrame, and
    // then no border is drawn.
    EXPECT_EQ(label->frameShadow() == QFrame::Sunken && label->frameShape() != QFrame::NoFrame,
              c.framed);
    // The label holds a bare line feed, but the program gets back its own text with the carriage
    // return, so the backend has to keep the original apart from what it shows.
    EXPECT_EQ(backend().GadgetText(id), text);
    ++id;
  }
  backend().SetGadgetText(40, "Other\r\ntext");
  EXPECT_EQ(qobject_cast<QLabel*>(widget(40))->text(), "Other\ntext");
  EXPECT_EQ(backend().GadgetText(40), "Other\r\ntext");
}

TEST_F(QtGadgets, MultiLineButtonsAndFramesShowTheirCaptions) {
  OpenTestWindow(ids::kMainWindow, 400, 300);
  backend().AddButton(ids::kMainWindow, 50, {10, 10, 90, 40}, "Open\r\nskin",
                      ui::kButtonMultiLine | ui::kButtonToggle);
  auto* button = qobject_cast<QPushButton*>(widget(50));
  ASSERT_TRUE(button);
  // QPushButton does not wrap its text, so the caption is a label lying inside the button.
  // SetGadgetText has to reach that label, as checked further down.
  auto* caption = button->findChild<QLabel*>();
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text(), "Open\nskin");
  EXPECT_TRUE(caption->wordWrap());
  EXPECT_TRUE(button->isCheckable());
  QTest::mouseClick(button, Qt::LeftButton, {}, caption->geometry().center());
  EXPECT_EQ(backend().GadgetState(50), 1);  // the caption lets clicks through
  backend().SetGadgetText(50, "Close\nskin");
  EXPECT_EQ(caption->text(), "Close\nskin");

  backend().AddFrame(ids::kMainWindow, 51, {5, 60, 200, 100}, "Colours");
  auto* group = qobject_cast<QGroupBox*>(widget(51));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->title(), "Colours");
  EXPECT_EQ(group->geometry(), QRect(5, 60, 200, 100));
  // An empty caption gives a plain QFrame instead of a group box. QGroupBox does not derive from
  // QFrame, so the two casts tell them apart; either kind counts as a gadget.
  backend().AddFrame(ids::kMainWindow, 52, {5, 170, 200, 50}, "");
  EXPECT_FALSE(qobject_cast<QGroupBox*>(widget(52)));
  EXPECT_TRUE(qobject_cast<QFrame*>(widget(52)));
  EXPECT_TRUE(backend().IsGadget(52));
}

TEST_F(QtGadgets, TextFieldsReportTheUsersEditsOnly) {
  OpenTestWindow(ids::kMainWindow);
  backend().AddTextField(ids::kMainWindow, 80, {10, 10, 150, 22}, "start", 0);
  backend().AddTextField(ids::kMainWindow, 81, {10, 40, 150, 22}, "12", ui::kTextDigitsOnly);
  backend().AddTextField(ids::kMainWindow, 82, {10, 70, 150, 22}, "fixed", ui::kTextReadOnly);
  auto* field = qobject_cast<QLineEdit*>(widget(80));
  auto* digits = qobject_cast<QLineEdit*>(widget(81));
  auto* fixed = qobject_cast<QLineEdit*>(widget(82));
  ASSERT_TRUE(field && digits && fixed);

  // Replacing the text by call must stay silent, or a program that fills a field while handling
  // its change event would trigger itself again.
  backend().SetGadgetText(80, "set by the program");
  EXPECT_EQ(field->text(), "set by the program");
  EXPECT_FALSE(NextEvent(ui::kGadget, std::chrono::milliseconds(30)));
  field->setFocus();
  // Setting the text leaves the cursor at its end, so the typed character is appended.
  QTest::keyClicks(field, "!");
  EXPECT_EQ(backend().GadgetText(80), "set by the program!");
  const auto change = NextEvent(ui::kGadget);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->item, 80);
  EXPECT_EQ(change->kind, ui::GadgetEvent::Change);

  // The letters are refused and the 3 goes in after the existing 12, giving 123.
  QTest::keyClicks(digits, "a3b");
  EXPECT_EQ(backend().GadgetText(81), "123");
  QTest::keyClicks(fixed, "x");
  EXPECT_EQ(backend().GadgetText(82), "fixed");
  EXPECT_TRUE(fixed->isReadOnly());
}

TEST_F(QtGadgets, ImageViewShowsPixelsAndReportsClicks) {
  OpenTestWindow(ids::kMainWindow);
  backend().AddImageView(ids::kMainWindow, 90, {10, 10, 64, 48});
  auto* view = qobject_cast<QLabel*>(widget(90));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->frameShadow(), QFrame::Sunken);
  std::vector<std::uint32_t> pixels(8 * 4);
  // Red, green and blue become 5i, 3i and i. With i up to 31 the largest is 155, so no channel
  // spills into the next and each pixel has its own colour. Odd pixels also carry 0xAB in the top
  // byte, which must not affect the colour shown.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = (i % 2 ? 0xAB000000u : 0u) | static_cast<std::uint32_t>(i * 0x050301);
  {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the point
    const std::vector<std::uint32_t> gone = pixels;  // the caller's copy may go at once
    backend().SetGadgetImage(90, gone.data(), 8, 4);
  }
  const QImage shown = view->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(8, 4));
  for (int i = 0; i < 32; ++i)
    EXPECT_EQ(shown.pixel(i % 8, i / 8) & 0xffffff, pixels[i] & 0xffffff) << i;

  // An image of the rectangle's size shows every pixel: the sunken frame
  // lies around the rectangle.
  const int f = view->frameWidth();
  EXPECT_GT(f, 0);
  // The frame grows outwards from the rectangle asked for. With a frame of 2, for example, the
  // widget is at (8, 8) and 68 by 52, leaving the full 64 by 48 inside.
  EXPECT_EQ(view->geometry(), QRect(10 - f, 10 - f, 64 + 2 * f, 48 + 2 * f));
  EXPECT_EQ(view->contentsRect(), QRect(f, f, 64, 48));
  std::vector<std::uint32_t> full(64 * 48, 0x102030u);
  // Index is row * 64 + column, so 63 ends the first row and 64 * 47 starts the last. Each corner
  // has its own colour, so a shifted, cropped or flipped picture fails.
  full.front() = 0xFF0000u, full[63] = 0x00FF00u, full[64 * 47] = 0x0000FFu,
  full.back() = 0xFFFF00u;
  backend().SetGadgetImage(90, full.data(), 64, 48);
  const QImage drawn = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // grab() takes in the frame, so image pixel (0, 0) is found at (f, f).
  EXPECT_EQ(drawn.pixel(f, f) & 0xffffff, 0xFF0000u);
  EXPECT_EQ(drawn.pixel(f + 63, f) & 0xffffff, 0x00FF00u);
  EXPECT_EQ(drawn.pixel(f, f + 47) & 0xffffff, 0x0000FFu);
  EXPECT_EQ(drawn.pixel(f + 63, f + 47) & 0xffffff, 0xFFFF00u);

  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
  const auto click = NextEvent(ui::kGadget);
  ASSERT_TRUE(click);
  EXPECT_EQ(click->item, 90);
  EXPECT_EQ(click->kind, ui::GadgetEvent::Click);
  QTest::mouseClick(view, Qt::RightButton, {}, QPoint(5, 5));
  // The left click was already taken from the queue, so an event here could only come from the
  // right button.
  EXPECT_FALSE(NextEvent(ui::kGadget, std::chrono::milliseconds(30)));
}

TEST_F(QtStatusBar, FieldsLieAlongTheFootWithFixedWidths) {
  QWidget* main = OpenTestWindow(ids::kMainWindow, 300, 200);
  // The last width of -1 means the remaining space: the fields start at 0, 120 and 200, and the
  // third gets the 100 pixels left of 300.
  backend().AddStatusBar(ids::kMainWindow, ids::kStatusBar, {120, 80, -1});
  // Qt stacks a newer sibling above older ones. This button covers rows 150 to 199, so it would
  // hide the bar unless the bar is brought back to the top.
  backend().AddButton(ids::kMainWindow, 60, {0, 150, 300, 50}, "Under the bar", 0);
  QWidget* bar = widget(ids::kStatusBar);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->parentWidget(), main);
  // bottom() is y + height - 1, so 199 is the last row of a client area 200 high.
  EXPECT_EQ(bar->geometry().bottom(), 199);
  EXPECT_EQ(bar->geometry().width(), 300);
  EXPECT_GE(bar->height(), 18);
  EXPECT_LE(bar->height(), 30);
  // Gadgets placed later stay under the bar.
  QWidget* atFoot = main->childAt(QPoint(150, 197));
  // The point may hit one of the bar's labels or the bar between them; both mean that the bar lies
  // on top.
  EXPECT_TRUE(atFoot == bar || atFoot->parentWidget() == bar);

  const QList<QLabel*> fields = bar->findChildren<QLabel*>();
  ASSERT_EQ(fields.size(), 3);
  EXPECT_EQ(fields[0]->x(), 0);
  EXPECT_EQ(fields[1]->x(), 120);
  EXPECT_EQ(fields[2]->x(), 200);
  EXPECT_NEAR(fields[0]->width(), 120, 2);
  EXPECT_NEAR(fields[2]->geometry().right(), 299, 2);  // the last takes the rest

  backend().SetStatusText(ids::kStatusBar, 1, "Author \xC3\xA9");
  // There are only fields 0 to 2. Writing to field 7 changes nothing, and reading it gives an
  // empty string.
  backend().SetStatusText(ids::kStatusBar, 7, "no such field");
  EXPECT_EQ(fields[1]->text(), QString::fromUtf8("Author é"));
  EXPECT_EQ(backend().StatusText(ids::kStatusBar, 1), "Author \xC3\xA9");
  EXPECT_EQ(backend().StatusText(ids::kStatusBar, 7), "");
  // widget() finds the bar by its id, but IsGadget does not count it.
  EXPECT_FALSE(backend().IsGadget(ids::kStatusBar));
}

TEST_F(QtThreads, CallsFromAnotherThreadRunOnTheGuiThread) {
  OpenTestWindow(ids::kMainWindow);
  // Only this flag is read while the worker runs, hence the atomic. The other results are read
  // after join(), which makes the worker's writes visible here.
  std::atomic<bool> done{false};
  std::string text;
  bool isGadget = false, stillOpen = true;
  std::thread worker([&] {
    backend().AddButton(ids::kMainWindow, 70, {0, 0, 80, 24}, "From a thread", 0);  // queued
    // Getting the caption back also proves the order: the button queued just before has to be
    // created before this query is answered.
    text = backend().GadgetText(70);  // waits for the GUI thread
    isGadget = backend().IsGadget(70);
    backend().CloseWindow(ids::kMainWindow);
    // The query follows the close from the same thread, so it has to see the window gone.
    stillOpen = backend().IsWindow(ids::kMainWindow);
    done = true;
  });
  while (!done) backend().PollWindowEvent();
  // Joining is possible only after the polling loop. The worker's queries wait for this thread to
  // handle them, so joining earlier would leave each thread waiting for the other.
  worker.join();
  EXPECT_EQ(text, "From a thread");
  EXPECT_TRUE(isGadget);
  EXPECT_FALSE(stillOpen);
}

// A number a live widget has is refused with a report, never taken over by
// deleting the live widget; a window opened again under its own number is
// built afresh, and a closed window's numbers are free.
TEST_F(QtGadgets, ANumberInUseIsRefusedAndTheLiveWidgetStays) {
  ASSERT_TRUE(OpenTestWindow(ids::kMainWindow));
  backend().AddButton(ids::kMainWindow, 20, {10, 10, 80, 30}, "first", 0);
  QPointer<QWidget> first = widget(20);
  ASSERT_TRUE(first);
  testing::internal::CaptureStderr();
  backend().AddText(ids::kMainWindow, 20, {10, 50, 80, 20}, "second", 0);
  EXPECT_FALSE(backend().OpenWindow(20, {0, 0, 50, 50}, "third", kDialog, 0));
  backend().AddStatusBar(ids::kMainWindow, 20, {100});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("number 20 is already a live gadget; the new gadget was not made"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("number 20 is already a live gadget; the new window was not made"),
            std::string::npos);
  EXPECT_NE(said.find("number 20 is already a live gadget; the new status bar was not made"),
            std::string::npos);
  ASSERT_TRUE(first);
  EXPECT_EQ(widget(20), first.data());
  EXPECT_EQ(backend().GadgetText(20), "first");
  EXPECT_TRUE(widget(ids::kMainWindow)->findChildren<QLabel*>().isEmpty());

  testing::internal::CaptureStderr();
  ASSERT_TRUE(OpenTestWindow(ids::kMainWindow));  // again: the old one and its button go
  EXPECT_FALSE(first);
  backend().AddButton(ids::kMainWindow, 20, {10, 10, 80, 30}, "again", 0);
  EXPECT_EQ(backend().GadgetText(20), "again");
  backend().CloseWindow(ids::kMainWindow);
  EXPECT_TRUE(backend().OpenWindow(20, {0, 0, 50, 50}, "now a window", kDialog, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

// The skinning tools' window-layer calls on the Qt backend, and the XML
// editor's form on real widgets.
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/event_loop.h"
#include "platform/ui.h"
#include "qt_fixture.h"
#include "skin/colour_text.h"
#include "skin/skin.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "tools/colour_picker.h"
#include "tools/xml_editor.h"

namespace {

using qttest::QtFixture;
using QtToolGadgets = QtFixture;

// Checks gadget values, focus, pointer and window enabling on the Qt backend, then runs the XML
// editor and the colour picker on real widgets. The first four tests build a bare window with
// numbered gadgets, act once as the program and once as the user, and compare the events and
// values that come back. The last two install the fixture's backend globally through a local
// Wiring object, whose destructor takes it out again before the fixture destroys it. Events are
// read in order with NextEvent, so the first match also shows that no earlier one of that type was
// sent.
constexpr int kWindow = 2600;

TEST_F(QtToolGadgets, ValuesSetByTheProgramAreQuietAndTheUsersAreReported) {
  ASSERT_TRUE(OpenTestWindow(kWindow, 400, 300));
  // The last two numbers are the range, so the 77 set below lies inside it.
  backend().AddTrackBar(kWindow, 2601, {10, 10, 200, 25}, 0, 255);
  // The second list gives the pages ids of their own: 2604 is page A and 2605 page B.
  backend().AddPanel(kWindow, 2603, {10, 90, 220, 150}, {"A", "B"}, {2604, 2605});
  // The parent is the page id 2605, not the panel, so the text moves and hides with page B.
  backend().AddText(2605, 2606, {10, 10, 60, 20}, "on B", 0);

  backend().SetGadgetValue(2601, 77);
  backend().SetGadgetValue(2603, 1);
  // Both values were changed by calls, so neither the slider nor the panel may report anything.
  EXPECT_FALSE(NextEvent(ui::kGadget, std::chrono::milliseconds(150)));
  EXPECT_EQ(backend().GadgetValue(2601), 77);
  EXPECT_EQ(backend().GadgetValue(2603), 1);
  auto* panel = qobject_cast<QTabWidget*>(widget(2603));
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->widget(1)->isAncestorOf(widget(2606)));  // placed on page B
  EXPECT_EQ(panel->currentIndex(), 1);

  auto* slider = qobject_cast<QSlider*>(widget(2601));
  ASSERT_TRUE(slider);
  // This raises the slider's signals as user input does and adds one step: 77 becomes 78.
  slider->triggerAction(QSlider::SliderSingleStepAdd);  // as a key or wheel does
  auto moved = NextEvent(ui::kGadget);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->item, 2601);
  EXPECT_EQ(moved->kind, ui::GadgetEvent::Change);
  EXPECT_EQ(backend().GadgetValue(2601), 78);

  // The panel stands on page 1, so index 0 is a real change; Qt signals nothing when the index
  // stays the same.
  panel->tabBar()->setCurrentIndex(0);
  auto page = NextEvent(ui::kGadget);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->item, 2603);
  EXPECT_EQ(backend().GadgetValue(2603), 0);
}

TEST_F(QtToolGadgets, FocusEventsAndSelectAll) {
  QWidget* window = OpenTestWindow(kWindow, 300, 100);
  ASSERT_TRUE(window);
  backend().AddTextField(kWindow, 2610, {10, 10, 80, 20}, "12345", 0);
  backend().AddTextField(kWindow, 2611, {10, 40, 80, 20}, "x", 0);
  // Only 2610 is watched; 2611 just serves to take the focus away.
  backend().WatchFocus(2610);
  // A widget gets the keyboard focus once its window is active, so activation comes before
  // setFocus.
  window->activateWindow();
  QApplication::setActiveWindow(window);
  widget(2610)->setFocus(Qt::MouseFocusReason);
  auto in = NextEvent(ui::kGadget);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->item, 2610);
  EXPECT_EQ(in->kind, ui::GadgetEvent::Focus);
  backend().SelectAllText(2610);
  // Events run for a moment before the selection is read, so a selection made with a delay counts
  // too.
  QTest::qWait(20);
  EXPECT_EQ(qobject_cast<QLineEdit*>(widget(2610))->selectedText(), "12345");
  widget(2611)->setFocus(Qt::TabFocusReason);
  auto out = NextEvent(ui::kGadget);
  ASSERT_TRUE(out);
  // The focus has gone to 2611, yet the event names 2610, the watched field that lost it.
  EXPECT_EQ(out->item, 2610);
  EXPECT_EQ(out->kind, ui::GadgetEvent::FocusLost);
}

TEST_F(QtToolGadgets, PointerIsReadFromTheImagesFirstPixelAndButtonsAreReported) {
  QWidget* window = OpenTestWindow(kWindow, 300, 200);
  ASSERT_TRUE(window);
  backend().AddImageView(kWindow, 2620, {20, 30, 100, 80});
  backend().AddPicture(kWindow, 2621, {150, 30, 100, 80});
  backend().WatchPointer(kWindow);
  auto* view = qobject_cast<QLabel*>(widget(2620));
  ASSERT_TRUE(view);
  // contentsRect leaves out the view's frame, so its top left corner is the image's first pixel.
  // The cursor is put 5 right of it and 6 below.
  QCursor::setPos(view->mapToGlobal(view->contentsRect().topLeft() + QPoint(5, 6)));
  ui::WindowPointer p = backend().PointerIn(2620);
  EXPECT_TRUE(p.known);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  p = backend().PointerIn(kWindow);
  // Asked for the window, the same cursor position reads 25: the view's x of 20 plus 5 inside the
  // image.
  EXPECT_EQ(p.x, 20 + 5);  // the image's first pixel lies at the rectangle's corner
  QCursor::setPos(widget(2621)->mapToGlobal(QPoint(7, 8)));
  EXPECT_EQ(backend().PointerIn(2621).x, 7);  // a picture has no border

  // The move happens over the picture, but the watch was set on the window, so it has to cover
  // child widgets as well.
  QTest::mouseMove(widget(2621), QPoint(9, 9));
  EXPECT_TRUE(NextEvent(ui::kPointerMoved));
  QTest::mousePress(widget(2621), Qt::RightButton, {}, QPoint(9, 9));
  auto press = NextEvent(ui::kPointerButton);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->item, ui::kSecondaryButton);
  EXPECT_EQ(press->window, kWindow);
  QTest::mouseRelease(widget(2621), Qt::RightButton, {}, QPoint(9, 9));
  auto release = NextEvent(ui::kPointerButton);
  ASSERT_TRUE(release);
  // The sign tells the two apart: a press carries the button's code, a release the same code
  // negated.
  EXPECT_EQ(release->item, -ui::kSecondaryButton);
}

TEST_F(QtToolGadgets, DisabledOwnerTakesNoInputAndItsDialogStaysUsable) {
  ASSERT_TRUE(OpenTestWindow(kWindow, 300, 200));
  backend().AddButton(kWindow, 2630, {10, 10, 80, 20}, "owner", 0);
  ASSERT_TRUE(OpenTestWindow(2631, 200, 100, kWindow));
  backend().AddButton(2631, 2632, {10, 10, 80, 20}, "dialog", 0);
  // Disabling the owner must not reach the dialog, although the dialog was opened with it as
  // parent.
  backend().SetWindowEnabled(kWindow, false);
  EXPECT_FALSE(backend().WindowEnabled(kWindow));
  EXPECT_TRUE(backend().WindowEnabled(2631));
  // The widget still counts as enabled for Qt, so the click below has to be held back by other
  // means than QWidget's own disabling.
  EXPECT_TRUE(widget(2630)->isEnabled());  // not greyed
  QTest::mouseClick(widget(2630), Qt::LeftButton);
  widget(kWindow)->close();  // the close box
  QTest::mouseClick(widget(2632), Qt::LeftButton);
  auto first = NextEvent(ui::kGadget);
  ASSERT_TRUE(first);
  // The owner's button was clicked first, so getting the dialog's button as the first event shows
  // that the owner's click was swallowed.
  EXPECT_EQ(first->item, 2632);
  EXPECT_FALSE(NextEvent(ui::kClose, std::chrono::milliseconds(100)));
  backend().SetWindowEnabled(kWindow, true);
  QTest::mouseClick(widget(2630), Qt::LeftButton);
  auto again = NextEvent(ui::kGadget);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->item, 2630);
  backend().SetGadgetBackground(2630, 0x102030);
  // The colour is packed as 0xRRGGBB: 0x102030 gives red 0x10, green 0x20 and blue 0x30.
  EXPECT_EQ(widget(2630)->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
}

// Every caption of `window` fits its gadget at the dialog font.
void ExpectCaptionsFit(QWidget* window) {
  // Counts the labels measured, so that a window without any text label cannot pass by having
  // nothing to check.
  int labels = 0;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    // Empty labels and those showing an image have no caption to measure.
    if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
    ++labels;
    // Captions may hold line breaks, so each line is measured alone against the width inside the
    // frame.
    for (const QString& line : label->text().split('\n'))
      EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width())
          << line.toStdString();
  }
  // Buttons need 6 pixels beyond the text: a caption 74 wide calls for a button of at least 80.
  for (QPushButton* button : window->findChildren<QPushButton*>())
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 6, button->width())
        << button->text().toStdString();
  EXPECT_GT(labels, 0);
}

TEST_F(QtToolGadgets, EditorFormOnRealWidgetsTakesTypedColours) {
  // The program's wiring for this test only, undone however it ends.
  struct Wiring {
    explicit Wiring(ui::Backend* b) {
      state::SetAppStateDefaults();
      ui::InstallBackend(b);
      app::TheToolWindowHandlers().skinEditor = tools::HandleSkinEditorEvent;
    }
    ~Wiring() {
      app::TheToolWindowHandlers() = {};
      ui::InstallBackend(nullptr);
      state::SetAppStateDefaults();
    }
  } wiring(&backend());
  skin::TheSkin().windowFill = 0;
  ASSERT_TRUE(backend().OpenWindow(ids::kMainWindow, {0, 0, 383, 442}, "main", 0, 0));
  const QRect mainBefore = widget(ids::kMainWindow)->geometry();
  tools::OpenSkinEditor();
  QWidget* editor = widget(tools::editor_ids::kWindow);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->size(), QSize(600, 320));
  // Centred on the screen; the main window stays where it was.
  ASSERT_TRUE(editor->screen());
  const QPoint centre = editor->screen()->availableGeometry().center();
  EXPECT_LE((editor->geometry().center() - centre).manhattanLength(), 4);
  EXPECT_EQ(widget(ids::kMainWindow)->geometry(), mainBefore);
  ExpectCaptionsFit(editor);
  auto* field = qobject_cast<QLineEdit*>(widget(2058));
  ASSERT_TRUE(field);
  field->selectAll();
  QTest::keyClicks(field, "a0b1c2");
  // The editor sees each change as the event loop delivers it.
  for (int i = 0; i < 6; ++i) {
    auto e = NextEvent(ui::kGadget);
    ASSERT_TRUE(e);
    app::HandleEvent(*e);
  }
  EXPECT_EQ(field->text(), "A0B1C2");
  EXPECT_EQ(skin::ColourToHex(skin::TheSkin().windowFill.load()), "A0B1C2");
  auto* list = qobject_cast<QComboBox*>(widget(tools::editor_ids::kTransparency));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->count(), 15);
  EXPECT_EQ(list->itemText(14), "15 Low Transparency");
}

TEST_F(QtToolGadgets, ColourPickerOnRealWidgets) {
  struct Wiring {
    explicit Wiring(ui::Backend* b) { ui::InstallBackend(b); }
    ~Wiring() { ui::InstallBackend(nullptr); }
  } wiring(&backend());
  ASSERT_TRUE(backend().OpenWindow(ids::kMainWindow, {0, 0, 383, 442}, "main", 0, 0));
  std::atomic<skin::Colour> live{0};
  bool inspected = false;
  // Looked at from inside the dialog's own loop, then a tile and the close box.
  QTimer::singleShot(100, [&] {
    QWidget* dialog = widget(2095);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->size(), QSize(525, 275));
    ExpectCaptionsFit(dialog);
    EXPECT_EQ(qobject_cast<QSlider*>(widget(2100))->value(), 7);
    EXPECT_EQ(qobject_cast<QLineEdit*>(widget(2110))->text(), "0780FF");
    auto* field = qobject_cast<QLabel*>(widget(2111));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->pixmap().size(), QSize(142, 152));
    EXPECT_EQ(qobject_cast<QTabWidget*>(widget(2096))->count(), 3);
    QTest::mouseClick(widget(2910 + 8), Qt::LeftButton, {}, QPoint(5, 5));  // red tile
    QTimer::singleShot(50, [&] {
      EXPECT_EQ(live.load(), tools::Compose(255, 0, 0));  // live while open
      EXPECT_FALSE(backend().WindowEnabled(ids::kMainWindow));
      inspected = true;
      widget(2095)->close();  // the close box
    });
  });
  const skin::Colour result = tools::PickColour(ids::kMainWindow, tools::Compose(7, 128, 255),
                                                [&live](skin::Colour c) { live = c; });
  EXPECT_TRUE(inspected);
  EXPECT_EQ(result, tools::Compose(7, 128, 255));
  EXPECT_EQ(live.load(), result);
  QTest::qWait(10);
  EXPECT_FALSE(widget(2095));
  EXPECT_TRUE(backend().WindowEnabled(ids::kMainWindow));
}

}  // namespace

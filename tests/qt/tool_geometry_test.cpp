// Where the skinning tools' pictures land on real widgets: the pipette's
// frozen screen and magnifier, the colour picker's gradient field and strip,
// the transparent-colour picker's bitmap. Read back from what the widgets
// paint, so a picture one pixel off fails.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "image/image.h"
#include "platform/ui.h"
#include "qt_fixture.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "support/test_support.h"
#include "tools/colour_picker.h"
#include "tools/screen_pipette.h"
#include "tools/xml_editor.h"

namespace {

using qttest::QtFixture;
using QtToolGeometry = QtFixture;

constexpr int kScreenshotWindow = 2960, kScreenshotPicture = 2961, kMagnifierWindow = 2962;

// The program's window layer for one test, undone however it ends.
struct Wiring {
  explicit Wiring(ui::Backend* b) {
    state::SetAppStateDefaults();
    ui::InstallBackend(b);
  }
  ~Wiring() {
    ui::InstallBackend(nullptr);
    state::SetAppStateDefaults();
  }
};

// A colour of its own for every pixel of a screen up to 4096 x 4096.
QRgb PatternAt(int x, int y) {
  return qRgb(x & 255, y & 255, ((x >> 8) & 15) | ((y >> 8) & 15) << 4);
}

std::uint32_t Rgb(QRgb p) { return p & 0xFFFFFFu; }

TEST_F(QtToolGeometry, PipettePicksAndShowsThePixelUnderThePointerAtTheScreenEdges) {
  Wiring wiring(&backend());
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  const QRect area = screen->geometry();
  QImage pattern(area.size(), QImage::Format_RGB32);
  for (int y = 0; y < pattern.height(); ++y)
    for (int x = 0; x < pattern.width(); ++x) pattern.setPixel(x, y, PatternAt(x, y));
  // The "desktop": one window covering the screen, so the copy of the
  // screen is this picture.
  QLabel desktop(nullptr, Qt::Window | Qt::FramelessWindowHint);
  desktop.setPixmap(QPixmap::fromImage(pattern));
  desktop.setGeometry(area);
  desktop.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop));

  const int w = area.width(), h = area.height();
  const QPoint points[] = {{0, h / 2},     {w - 1, h / 3}, {w / 2, 0},
                           {w / 3, h - 1}, {0, 0},         {w - 1, h - 1}};
  for (const QPoint at : points) {
    SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
    QImage shown, magnifier;
    bool owned = false;
    QTimer::singleShot(100, [&] {
      QWidget* picture = widget(kScreenshotPicture);
      ASSERT_TRUE(picture);
      // The move as the window system delivers it to the frozen copy (the
      // offscreen cursor would hand it to the first window under it).
      QCursor::setPos(area.topLeft() + at);
      QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(area.topLeft() + at), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(picture, &move);
      QTimer::singleShot(50, [&] {
        shown = widget(kScreenshotWindow)->grab().toImage();
        QWidget* glass = widget(kMagnifierWindow);
        magnifier = glass->grab().toImage();
        owned = glass->windowHandle() && glass->windowHandle()->transientParent() ==
                                             widget(kScreenshotWindow)->windowHandle();
        QTest::mouseClick(widget(kScreenshotPicture), Qt::LeftButton, {}, at);
      });
    });
    const skin::Colour colour = tools::PickScreenColour(0);
    const QRgb want = PatternAt(at.x(), at.y());
    EXPECT_EQ(colour, tools::Compose(qRed(want), qGreen(want), qBlue(want)));
    // The frozen copy shows each pixel where it was.
    ASSERT_EQ(shown.size(), area.size());
    EXPECT_EQ(Rgb(shown.pixel(at)), Rgb(want));
    EXPECT_EQ(Rgb(shown.pixel(w / 2 + 1, h / 2 + 1)), Rgb(PatternAt(w / 2 + 1, h / 2 + 1)));
    // The magnifier shows its picture whole: the outline on all four sides
    // and the colour box filled with the pixel.
    ASSERT_EQ(magnifier.size(), QSize(200, 130));
    for (const QPoint edge : {QPoint(0, 65), QPoint(199, 65), QPoint(100, 0), QPoint(100, 129)})
      EXPECT_EQ(Rgb(magnifier.pixel(edge)), 0u) << edge.x() << "," << edge.y();
    EXPECT_EQ(Rgb(magnifier.pixel(150, 92)), Rgb(want));
    // It belongs to the frozen copy, so a window manager keeps it above.
    EXPECT_TRUE(owned);
  }
  EXPECT_FALSE(widget(kScreenshotWindow));
}

TEST_F(QtToolGeometry, ColourPickerFieldAndStripStartAtTheirPlaces) {
  Wiring wiring(&backend());
  ASSERT_TRUE(backend().OpenWindow(ids::kMainWindow, {0, 0, 383, 442}, "main", 0, 0));
  QImage dialogImage;
  ui::WindowPointer first;
  QTimer::singleShot(100, [&] {
    ASSERT_TRUE(widget(2095));
    qobject_cast<QTabWidget*>(widget(2096))->setCurrentIndex(1);  // "Gradient"
    QTimer::singleShot(30, [&] {
      QWidget* dialog = widget(2095);
      dialogImage = dialog->grab().toImage();
      QCursor::setPos(dialog->mapToGlobal(QPoint(24 + 3, 44 + 7)));
      first = backend().PointerIn(2111);
      dialog->close();
    });
  });
  tools::PickColour(ids::kMainWindow, tools::Compose(1, 2, 3));
  ASSERT_EQ(dialogImage.size(), QSize(525, 275));
  const image::Image& field = tools::GradientField();
  const image::Image strip = tools::BuildBrightnessStrip(tools::Compose(128, 128, 128));
  struct Corner {
    int x, y;
    std::uint32_t pixel;
  } corners[] = {
      {24, 44, field.At(0, 0)},        {24 + 141, 44 + 151, field.At(141, 151)},
      {174, 44, strip.At(0, 0)},       {174 + 39, 44 + 151, strip.At(39, 151)},
      {174 + 39, 44, strip.At(39, 0)},
  };
  for (const Corner& c : corners)
    EXPECT_EQ(Rgb(dialogImage.pixel(c.x, c.y)), c.pixel & 0xFFFFFFu) << c.x << "," << c.y;
  // Just outside the field is its border, not a pixel of the field.
  EXPECT_NE(Rgb(dialogImage.pixel(23, 43)), field.At(0, 0) & 0xFFFFFFu);
  // The pointer over the field is read from its first pixel.
  EXPECT_TRUE(first.known);
  EXPECT_EQ(first.x, 3);
  EXPECT_EQ(first.y, 7);
}

TEST_F(QtToolGeometry, TransparentColourPickerShowsTheBitmapAtTenTen) {
  Wiring wiring(&backend());
  test::TempFolder dir;
  image::Image sheet;
  sheet.width = 32, sheet.height = 48, sheet.bitsPerPixel = 24;
  sheet.pixels.assign(32 * 48, 0xFF00FF00u);
  sheet.pixels[0] = 0xFF112233u;           // (0, 0)
  sheet.pixels[5 * 32 + 3] = 0xFF445566u;  // (3, 5)
  test::WriteBytes(dir.File("small.bmp"), image::EncodeBmp24(sheet));
  state::App().SkinXmlPath = dir.File("skin.xml");
  ASSERT_TRUE(backend().OpenWindow(ids::kMainWindow, {0, 0, 383, 442}, "main", 0, 0));
  tools::OpenSkinEditor();
  tools::ThePickerState().target = 1;
  tools::OpenTransparentColourPicker("small.bmp", 0xFF00FF);
  QWidget* picker = widget(tools::editor_ids::kPicker);
  ASSERT_TRUE(picker);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
  const QImage painted = picker->grab().toImage();
  EXPECT_EQ(Rgb(painted.pixel(10, 10)), 0x112233u);
  EXPECT_EQ(Rgb(painted.pixel(13, 15)), 0x445566u);
  EXPECT_EQ(Rgb(painted.pixel(10 + 31, 10 + 47)), 0x00FF00u);
  EXPECT_NE(Rgb(painted.pixel(9, 9)), 0x112233u);
  // A click at (10 + x, 10 + y) of the window reads pixel (x, y).
  QCursor::setPos(picker->mapToGlobal(QPoint(13, 15)));
  const ui::WindowPointer p = backend().PointerIn(tools::editor_ids::kPickerImage);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 5);
}

}  // namespace

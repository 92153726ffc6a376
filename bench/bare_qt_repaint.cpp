// The yardstick of the GUI measurements: the least a Qt window does to show
// a 256 x 392 picture 33 times a second. A timer changes the image's pixels
// every 30 ms (as a frame would) and repaints; nothing else happens.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Repainter : public QWidget {
 public:
  Repainter() : image_(256, 392, QImage::Format_RGB32) {
    setFixedSize(256, 392);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle("bare Qt repaint");
    Fill();
    connect(&timer_, &QTimer::timeout, this, [this] {
      ++frame_;
      Fill();
      update();
    });
    timer_.start(30);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
  }

 private:
  // A fixed picture (the measuring script finds its row 96 on the screen)
  // with one moving pixel row at the bottom, so every frame differs.
  void Fill() {
    for (int y = 0; y < 392; ++y) {
      auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
      for (int x = 0; x < 256; ++x) row[x] = qRgb(x, y % 256, (x + y) % 256);
    }
    auto* last = reinterpret_cast<QRgb*>(image_.scanLine(391));
    last[frame_ % 256] = qRgb(255, 255, 255);
  }

  QImage image_;
  QTimer timer_;
  int frame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Repainter window;
  window.show();
  return app.exec();
}

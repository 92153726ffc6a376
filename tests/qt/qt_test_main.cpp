// The Qt tests' main. It picks the offscreen platform unless
// QT_QPA_PLATFORM is set, and doubles as the child process of the display
// probe test: "--probe-display" creates a backend and reports the outcome.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "qt_fixture.h"

namespace qttest {

int argc = 0;
char** argv = nullptr;

void QtFixture::SetUp() {
  std::string error;
  backend_ = qtui::CreateQtBackend(qttest::argc, qttest::argv, &error);
  ASSERT_TRUE(backend_) << error;
}

QWidget* QtFixture::OpenTestWindow(int id, int w, int h, int parent, unsigned flags) {
  EXPECT_TRUE(backend_->OpenWindow(id, {0, 0, w, h}, "Test window", flags, parent));
  QWidget* window = widget(id);
  EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
  return window;
}

std::optional<ui::Event> QtFixture::NextEvent(int type, std::chrono::milliseconds timeout) {
  QDeadlineTimer deadline(timeout);
  while (!deadline.hasExpired()) {
    const ui::Event event = backend_->PollWindowEvent();
    if (event.type == type) return event;
    if (event.type == ui::kNoEvent) QTest::qWait(5);
  }
  return std::nullopt;
}

bool QtFixture::OnX11() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(5);
  }
  return true;
}

}  // namespace qttest

namespace {

// The child side of the display probe test: exit status 0 when creating the
// backend failed with an error, which goes to stdout.
int ProbeChild(int argc, char** argv) {
  std::string error;
  auto backend = qtui::CreateQtBackend(argc, argv, &error);
  std::printf("%s\n", error.c_str());
  return !backend && !error.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--probe-display") return ProbeChild(argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  // Qt's own file dialogs, so the tests can find and answer them.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  ::testing::InitGoogleTest(&argc, argv);
  qttest::argc = argc;
  qttest::argv = argv;
  const int result = RUN_ALL_TESTS();
  delete QCoreApplication::instance();
  return result;
}

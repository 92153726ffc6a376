#pragma once
// Shared by the Qt backend tests: the arguments Qt keeps, a fixture that
// makes a fresh backend per test, and an event wait with a deadline.
#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/ui.h"

namespace qttest {

extern int argc;
extern char** argv;

class QtFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { backend_.reset(); }

  qtui::QtBackend& backend() { return static_cast<qtui::QtBackend&>(*backend_); }
  QWidget* widget(int id) { return backend().WidgetOf(id); }
  // Opens `id` as a captioned, centred window with the given client size and
  // waits until it is on screen.
  QWidget* OpenTestWindow(int id, int w = 320, int h = 240, int parent = 0,
                          unsigned flags = ui::kWindowTitleBar | ui::kWindowSystemMenu |
                                           ui::kWindowCentred);
  // Polls events until one of `type` arrives (others are dropped), or
  // nothing when the deadline passes.
  std::optional<ui::Event> NextEvent(int type,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool OnX11() const;

  std::unique_ptr<ui::Backend> backend_;
};

// Processes Qt events until `done` holds (true) or `ms` pass (false).
bool WaitUntil(const std::function<bool()>& done, int ms = 3000);

}  // namespace qttest

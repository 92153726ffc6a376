#pragma once
// Qt's font database, filled on a thread of its own at start-up. Filling it
// means fontconfig reading its configuration and cache files and Qt listing
// every face, some 10 ms; the first window's captions need it. Begun before
// the QApplication is made, it runs while the main thread starts Qt and makes
// the window, instead of in the middle of laying out the window's gadgets.
#include <QFont>
#include <future>
#include <optional>
#include <thread>

namespace qtui {

class FontDatabaseAhead {
 public:
  // Begins with fontconfig's configuration, which needs no application.
  FontDatabaseAhead();
  // Waits for the thread. Without ApplicationMade it stops after fontconfig.
  ~FontDatabaseAhead();
  FontDatabaseAhead(const FontDatabaseAhead&) = delete;
  FontDatabaseAhead& operator=(const FontDatabaseAhead&) = delete;

  // Main thread, once the QApplication exists: the database is filled and
  // `font` (the application's font) matched. QFontDatabase's functions are
  // thread-safe; a caption laid out before the filling ends waits for it
  // inside Qt.
  void ApplicationMade(const QFont& font);

 private:
  std::promise<std::optional<QFont>> application_;
  bool told_ = false;
  std::jthread thread_;
};

}  // namespace qtui

#include "platform/qt/font_database_ahead.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace qtui {

FontDatabaseAhead::FontDatabaseAhead()
    : thread_([made = application_.get_future()]() mutable {
        // fontconfig's configuration is process-wide, and loading it is
        // thread-safe: Qt's font database finds it loaded.
        FcInit();
        const std::optional<QFont> font = made.get();
        if (!font) return;
        QFontDatabase::families();  // every face fontconfig lists
        QFontInfo(*font).family();  // "Arial" is matched through fontconfig's aliases
      }) {}

FontDatabaseAhead::~FontDatabaseAhead() {
  if (!told_) application_.set_value(std::nullopt);
  thread_.join();
}

void FontDatabaseAhead::ApplicationMade(const QFont& font) {
  if (told_) return;
  told_ = true;
  application_.set_value(font);
}

}  // namespace qtui

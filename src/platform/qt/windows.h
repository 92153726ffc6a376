#pragma once
// Top-level windows: ui::WindowFlags as Qt window flags, and placement.
#include <QRect>
#include <Qt>
#include <string_view>

#include "platform/ui.h"

class QWidget;

namespace qtui {

Qt::WindowFlags QtWindowFlags(unsigned flags);

// Where the client area goes: `client` as given, or centred on the screen or
// on `parent`'s client area (on the screen when there is no parent).
QRect PlaceClientArea(ui::Rect client, unsigned flags, const QWidget* parent);

// A fixed-size top-level widget whose client area is `client`, owned by
// `parent` (a transient window) when that is not null, shown at once.
QWidget* MakeWindow(ui::Rect client, std::string_view title, unsigned flags, QWidget* parent);

}  // namespace qtui

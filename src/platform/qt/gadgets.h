#pragma once
// The gadgets of a window's client area, placed absolutely: frames, push
// buttons, texts and the status bar.
#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui.h"

class QWidget;
class QPushButton;

namespace qtui {

// UTF-8 with CR LF (or lone CR / LF) line breaks as a QString with '\n'.
QString DisplayText(std::string_view utf8);

// A group box with `caption`, or a plain sunken frame when it is empty.
QWidget* MakeFrame(QWidget* window, ui::Rect r, std::string_view caption);
// kButtonToggle makes a checkable button; kButtonMultiLine one whose
// caption wraps and keeps its line breaks.
QPushButton* MakeButton(QWidget* window, ui::Rect r, std::string_view caption, unsigned flags);
QWidget* MakeText(QWidget* window, ui::Rect r, std::string_view text, unsigned flags);
// A one-line field; kTextReadOnly and kTextDigitsOnly as the flags say.
QWidget* MakeTextField(QWidget* window, ui::Rect r, std::string_view text, unsigned flags);
// A sunken frame showing an image 1:1 at its top left; `clicked` runs when
// the left button is released over it.
QWidget* MakeImageView(QWidget* window, ui::Rect r, std::function<void()> clicked);
// 0x00RRGGBB or 0xAARRGGBB pixels (alpha ignored), `width` per row.
void SetImage(QWidget* imageView, const std::uint32_t* pixels, int width, int height);
// The caption of a frame, button or text, or the text of a field.
void SetGadgetCaption(QWidget* gadget, std::string_view text);

// The object name of a window's status bar.
inline constexpr const char* kStatusBarName = "tavrelStatusBar";

// A gadget whose parent places it (a status field): zooming leaves it to
// the parent.
inline constexpr const char* kPlacedByParent = "tavrelPlacedByParent";

// The status bar lies inside the client area, over its bottom edge. Its
// fields share the bar's width in the proportions of `fieldWidths` (a width
// of 0 or less: what the others leave of the window's width), so they grow
// with the window and its zoom; each shows its whole text as its tooltip.
QWidget* MakeStatusBar(QWidget* window, const std::vector<int>& fieldWidths);
int StatusBarHeight(const QWidget* window);
void SetStatusField(QWidget* statusBar, int field, std::string_view text);

}  // namespace qtui

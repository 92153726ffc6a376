// The Qt backend's menus, message boxes and requesters, each run on the GUI
// thread.
#include <QApplication>
#include <QMessageBox>

#include "platform/qt/dialogs.h"
#include "platform/qt/menus.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/window_zoom.h"

namespace qtui {

// ---- Menus -----------------------------------------------------------------------------------

void QtBackend::BuildMenu(int menu, const std::vector<ui::MenuItem>& items) {
  // The items are captured by value: from another thread Post only queues the call and returns, so
  // the caller's vector may be gone before the menu is built.
  Post([this, menu, items] { menus_->Build(menu, items); });
}

std::vector<ui::MenuItem> QtBackend::MenuItems(int menu) {
  // Capturing by reference works here because Call does not return until the lambda has run, also
  // when it was handed over from another thread.
  return Call([&] { return menus_->Items(menu); });
}

void QtBackend::PopupMenu(int menu, int window) {
  Post([this, menu, window] {
    // The window is looked up when the call runs, not when it was posted: it may have been closed
    // while the call waited in the queue.
    if (registry_.Window(window)) menus_->Popup(menu, window, QCursor::pos());
  });
}

void QtBackend::SetMenuEnabled(int item, bool enabled) {
  Post([this, item, enabled] { menus_->SetEnabled(item, enabled); });
}

bool QtBackend::MenuEnabled(int item) {
  return Call([&] { return menus_->Enabled(item); });
}

void QtBackend::SetMenuChecked(int item, bool checked) {
  Post([this, item, checked] { menus_->SetChecked(item, checked); });
}

bool QtBackend::MenuChecked(int item) {
  return Call([&] { return menus_->Checked(item); });
}

// ---- Dialogs -----------------------------------------------------------------------------------

QWidget* QtBackend::DialogParent() {
  // Must run on the GUI thread, so the callers below evaluate it inside their lambdas. The active
  // window comes first so that a box raised from a dialog belongs to that dialog; the main window
  // serves when no window of the application is active.
  if (QWidget* active = QApplication::activeWindow()) return active;
  return registry_.WindowWidget(mainWindow_);
}

int QtBackend::MessageBox(std::string_view title, std::string_view text, ui::Icon icon,
                          ui::Buttons buttons) {
  return Call([&] { return ShowMessageBox(DialogParent(), title, text, icon, buttons); });
}

std::string QtBackend::OpenFileRequester(std::string_view title, std::string_view start,
                                         std::string_view patterns, int pattern) {
  // The requester gets the address of lastPattern_, which LastRequesterPattern reads afterwards.
  return Call(
      [&] { return OpenFile(DialogParent(), title, start, patterns, pattern, &lastPattern_); });
}

std::string QtBackend::SaveFileRequester(std::string_view title, std::string_view start,
                                         std::string_view patterns, int pattern) {
  return Call(
      [&] { return SaveFile(DialogParent(), title, start, patterns, pattern, &lastPattern_); });
}

std::string QtBackend::FolderRequester(std::string_view text, std::string_view start) {
  return Call([&] { return ChooseFolder(DialogParent(), text, start); });
}

void QtBackend::ShowToolkitAbout(int parent) {
  // Waited for, as a message box is.
  (void)Call([&] {
    QWidget* owner = registry_.WindowWidget(parent);
    QMessageBox::aboutQt(owner ? owner : DialogParent());
    // A dummy answer: Call keeps the result in a variable, which cannot be of type void.
    return true;
  });
}

ui::Rect QtBackend::AvailableScreenArea(int window) {
  return Call([&] {
    const QRect room = ClientRoom(registry_.WindowWidget(window));
    return ui::Rect{room.x(), room.y(), room.width(), room.height()};
  });
}

int QtBackend::LastRequesterPattern() {
  // Gives -1 until a file requester has stored a pattern.
  return Call([&] { return lastPattern_; });
}

}  // namespace qtui

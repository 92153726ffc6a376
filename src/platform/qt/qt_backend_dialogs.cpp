// The Qt backend's message boxes, requesters and the about box
// (platform/ui_dialogs.h).
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "platform/qt/dialogs.h"
#include "platform/qt/qt_backend_impl.h"

namespace qtui {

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

int QtBackend::LastRequesterPattern() {
  // Gives -1 until a file requester has stored a pattern.
  return Call([&] { return lastPattern_; });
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

}  // namespace qtui

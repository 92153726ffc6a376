#pragma once
// The window layer. Every window, gadget and menu item is addressed by the
// number the program gives it (see state/object_ids.h). The calls forward to
// one installed Backend: the Qt backend in the GUI, the headless backend in
// the command-line tools and the tests. The headless backend answers message
// boxes and requesters from a script and records what was shown, so the
// program's dialogs can be exercised without a display.
#include <string>
#include <string_view>

namespace ui {

enum class Icon { None, Error, Question, Warning, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
// Answers of a message box.
enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows a modal message box and returns the button chosen. Text line
  // breaks are CR LF.
  virtual int MessageBox(std::string_view title, std::string_view text, Icon icon,
                         Buttons buttons) = 0;
  virtual void SetStatusText(int statusBar, int field, std::string_view text) = 0;
  virtual std::string StatusText(int statusBar, int field) = 0;
  // Menu item state is kept by item number and survives rebuilding a menu.
  virtual void SetMenuEnabled(int item, bool enabled) = 0;
  virtual bool MenuEnabled(int item) = 0;
  virtual void SetMenuChecked(int item, bool checked) = 0;
  virtual bool MenuChecked(int item) = 0;
};

// The backend all calls go to. Until one is installed, a headless backend
// that answers every message box with its default button is used.
void InstallBackend(Backend* backend);
Backend& CurrentBackend();
Backend* InstalledBackend();  // nullptr while none is installed

inline int MessageBox(std::string_view title, std::string_view text, Icon icon, Buttons buttons) {
  return CurrentBackend().MessageBox(title, text, icon, buttons);
}
inline void SetStatusText(int statusBar, int field, std::string_view text) {
  CurrentBackend().SetStatusText(statusBar, field, text);
}
inline std::string StatusText(int statusBar, int field) {
  return CurrentBackend().StatusText(statusBar, field);
}
inline void SetMenuEnabled(int item, bool enabled) { CurrentBackend().SetMenuEnabled(item, enabled); }
inline bool MenuEnabled(int item) { return CurrentBackend().MenuEnabled(item); }
inline void SetMenuChecked(int item, bool checked) { CurrentBackend().SetMenuChecked(item, checked); }
inline bool MenuChecked(int item) { return CurrentBackend().MenuChecked(item); }

}  // namespace ui

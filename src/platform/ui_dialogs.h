#pragma once
// The window layer's modal dialogs: message boxes, the file and folder
// requesters, the toolkit's about box. Each returns when the user has
// answered; the headless backend answers from a script and records them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

enum class Icon { None, Error, Question, Warning, Information };
// SaveDiscardCancel answers AnswerYes for "Save", AnswerNo for "Discard".
// The first button is the default (Return presses it), except in the two
// ...DefaultNo forms, where "No" is: questions before a file is replaced.
enum class Buttons {
  Ok,
  OkCancel,
  YesNo,
  YesNoCancel,
  SaveDiscardCancel,
  YesNoDefaultNo,
  YesNoCancelDefaultNo
};
enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

// One pure virtual per free function below, in their order. No default
// arguments here: the free functions carry them.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual int MessageBox(std::string_view title, std::string_view text, Icon icon,
                         Buttons buttons) = 0;
  virtual std::string OpenFileRequester(std::string_view title, std::string_view start,
                                        std::string_view patterns, int pattern) = 0;
  virtual std::string SaveFileRequester(std::string_view title, std::string_view start,
                                        std::string_view patterns, int pattern) = 0;
  virtual std::string FolderRequester(std::string_view text, std::string_view start) = 0;
  virtual int LastRequesterPattern() = 0;
  virtual void ShowToolkitAbout(int parent) = 0;
};
DialogBackend& CurrentDialogBackend();

// Shows a modal message box and returns the button chosen. Text line breaks
// are CR LF.
inline int MessageBox(std::string_view title, std::string_view text, Icon icon, Buttons buttons) {
  return CurrentDialogBackend().MessageBox(title, text, icon, buttons);
}
// File requesters take patterns in the form
// "XML Skin File (*.xml)|*.xml|All Files (*.*)|*.*" and the index of the
// pattern selected first; they return "" when cancelled. The folder
// requester returns a path ending with the separator.
inline std::string OpenFileRequester(std::string_view title, std::string_view start,
                                     std::string_view patterns, int pattern = 0) {
  return CurrentDialogBackend().OpenFileRequester(title, start, patterns, pattern);
}
inline std::string SaveFileRequester(std::string_view title, std::string_view start,
                                     std::string_view patterns, int pattern = 0) {
  return CurrentDialogBackend().SaveFileRequester(title, start, patterns, pattern);
}
inline std::string FolderRequester(std::string_view text, std::string_view start) {
  return CurrentDialogBackend().FolderRequester(text, start);
}
// The index of the pattern that was selected when the last file requester
// closed, or -1 when the backend cannot tell.
inline int LastRequesterPattern() { return CurrentDialogBackend().LastRequesterPattern(); }
// The window toolkit's own about box (its name, version and licence), modal
// over `parent`.
inline void ShowToolkitAbout(int parent) { CurrentDialogBackend().ShowToolkitAbout(parent); }

// "Name (*.x)|*.x|All Files (*.*)|*.*" as (name, pattern) pairs.
std::vector<std::pair<std::string, std::string>> ParseRequesterPatterns(std::string_view patterns);

}  // namespace ui

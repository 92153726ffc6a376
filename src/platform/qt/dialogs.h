#pragma once
// Message boxes and file requesters over QMessageBox and QFileDialog.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

class QWidget;

namespace qtui {

// "XML Skin File (*.xml)|*.xml|All Files (*.*)|*.*" as Qt name filters:
// {"XML Skin File (*.xml)", "All Files (*)"}. The shown name loses a
// trailing "(...)" and gets the real patterns appended, ';'-separated
// patterns become space-separated, and "*.*" becomes "*" (on this system
// files need no extension to count as all files).
std::vector<std::string> QtNameFilters(std::string_view patterns);

// Modal over `parent` (may be null). Returns AnswerOk, AnswerCancel,
// AnswerYes or AnswerNo.
int ShowMessageBox(QWidget* parent, std::string_view title, std::string_view text, ui::Icon icon,
                   ui::Buttons buttons);

// "" when cancelled. `start` is a file or a folder. *closedWith gets the
// index of the pattern selected when the requester closed (-1 when it was
// cancelled).
std::string OpenFile(QWidget* parent, std::string_view title, std::string_view start,
                     std::string_view patterns, int pattern, int* closedWith);
std::string SaveFile(QWidget* parent, std::string_view title, std::string_view start,
                     std::string_view patterns, int pattern, int* closedWith);
// The chosen folder ends with '/'.
std::string ChooseFolder(QWidget* parent, std::string_view text, std::string_view start);

}  // namespace qtui

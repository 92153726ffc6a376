#include "platform/replace_question.h"

#include <sys/stat.h>

#include "platform/ui.h"

namespace ui {

bool MayReplace(const std::string& path) {
  struct stat st {};
  // A folder cannot be written over: the write fails and says why.
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return true;
  return ui::MessageBox("Question",
                        "\"" + path + "\" already exists.\r\nDo you want to replace it?",
                        ui::Icon::Question, ui::Buttons::YesNoDefaultNo) == ui::AnswerYes;
}

}  // namespace ui

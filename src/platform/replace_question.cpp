#include "platform/replace_question.h"

#include "os/entry_kind.h"
#include "platform/ui.h"

namespace ui {

bool MayReplace(const std::string& path) {
  // A folder cannot be written over: the write fails and says why.
  const os::EntryKind kind = os::KindOfEntry(path);
  if (kind == os::EntryKind::kMissing || kind == os::EntryKind::kFolder) return true;
  return ui::MessageBox("Question",
                        "\"" + path + "\" already exists.\r\nDo you want to replace it?",
                        ui::Icon::Question, ui::Buttons::YesNoDefaultNo) == ui::AnswerYes;
}

}  // namespace ui

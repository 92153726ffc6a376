#include "platform/ui_tools.h"

namespace ui {

ToolsBackend* Tools() { return dynamic_cast<ToolsBackend*>(&CurrentBackend()); }

}  // namespace ui

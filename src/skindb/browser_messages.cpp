#include "skindb/browser_messages.h"

#include <utility>

#include "platform/ui.h"
#include "state/object_ids.h"

namespace skindb {

void ShowStatus(const WindowLink& link, std::string text) {
  PostToWindow(link,
               [text = std::move(text)] { ui::SetStatusText(ids::kSkinDbStatusBar, 0, text); });
}

void ShowError(const WindowLink& link, std::string message) {
  PostToWindow(link, [message = std::move(message)] {
    ui::SetStatusText(ids::kSkinDbStatusBar, 0, "");
    ui::SetStatusText(ids::kSkinDbStatusBar, 1, "");
    ui::MessageBox("Error", message, ui::Icon::Error, ui::Buttons::Ok);
  });
}

}  // namespace skindb

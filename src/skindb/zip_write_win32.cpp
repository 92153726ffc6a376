// Windows: writing skin archives is not built yet; its form replaces this
// file. Until then the command says so and writes nothing.
#include "platform/ui.h"
#include "skindb/zip_archive.h"

namespace skindb {

bool WriteSkinArchive(const std::string& /*skinXmlPath*/, const std::string& zipPath,
                      std::string* error) {
  if (error) *error = zipPath + ": writing archives is not available in the Windows program yet";
  return false;
}

void CreateSkinArchive() {
  ui::MessageBox("Error", "Creating ZIP archives is not available in the Windows program yet.",
                 ui::Icon::Error, ui::Buttons::Ok);
}

}  // namespace skindb

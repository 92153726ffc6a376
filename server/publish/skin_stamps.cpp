#include "server/publish/skin_stamps.h"

#include "os/file_stamp.h"

namespace skindbserver {

std::string SkinStamps(const std::filesystem::path& folder, const skin::ParsedSkin& parsed,
                       std::int64_t startedAt) {
  const std::string base = folder.string() + "/";
  const std::int64_t trustedBeforeNs = (startedAt - kStampMarginSeconds) * 1000000000;
  std::string out;
  const std::string* const names[] = {&parsed.topBitmap,       &parsed.bottomBitmap,
                                      &parsed.menuIconBitmap,  &parsed.scrollbarBitmap,
                                      &parsed.cheatIconBitmap, nullptr};
  for (const std::string* name : names) {
    const os::FileStamp s = os::StampOf(name ? base + *name : base + "skin.xml");
    if (!s.exists || s.modifiedNs >= trustedBeforeNs) return {};
    out += std::to_string(s.device) + ":" + std::to_string(s.inode) + ":" + std::to_string(s.size) +
           ":" + std::to_string(s.modifiedNs) + (name ? "," : "");
  }
  return out;
}

}  // namespace skindbserver

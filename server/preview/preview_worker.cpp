#include "server/preview/preview_worker.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "os/command_line.h"
#include "os/file_io.h"
#include "os/input_limits.h"
#include "screens/sample_list.h"
#include "screens/view_captures.h"
#include "server/preview/preview_service.h"
#include "server/publish/skin_screenshot.h"
#include "skin/findings_json.h"
#include "skin/skin_check.h"
#include "skin/skin_folder.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "skindb/zip_archive.h"
#include "state/app_state.h"
#include "state/fonts.h"
#include "text/json_text.h"

namespace skindbserver {

namespace {

std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    for (int shift : {18, 12, 6, 0}) out += kDigits[(n >> shift) & 63];
  }
  if (i + 1 == bytes.size()) {
    const std::uint32_t n = bytes[i] << 16;
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8;
    for (int shift : {18, 12, 6}) out += kDigits[(n >> shift) & 63];
    out += '=';
  }
  return out;
}

// {"width": W, "height": H, "png": "BASE64"}; empty when it cannot be encoded.
std::string ImageJson(const image::Image& image) {
  std::vector<std::uint8_t> png;
  // Level 6, not the 9 of the program's files: the same pixels in a third of
  // the time (level 9 was three quarters of a preview's work), some 5 %
  // more bytes.
  if (!image::EncodePng24(image, png, nullptr, 6)) return {};
  return "{\"width\": " + std::to_string(image.width) +
         ", \"height\": " + std::to_string(image.height) + ", \"png\": \"" + Base64(png) + "\"}";
}

bool WriteAll(const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Loads the skin as `tavrel render --skin` does (no 24-bit question) and
// captures the views as the all-views commands do, the frames drawn
// directly with the screenshot highlights. Nothing when skin.xml does not
// read or a bitmap is missing.
std::optional<std::array<image::Image, 7>> CaptureSkin(const std::string& xml,
                                                       const std::string& clock) {
  state::UiFont();
  screens::BuildSampleList();
  if (!LoadSkinToDraw(xml, nullptr)) return std::nullopt;
  auto& app = state::App();
  app.ScreenshotModeOption = 1;
  app.RenderMode = 2;
  screens::DirectCapture direct;
  direct.clock = clock;
  return screens::CaptureAllViews(direct);
}

// The bitmap names of skin.xml that would lead out of the skin folder. The
// program reads such names (a skin on the user's own disk may share its
// bitmaps), but the service reads nothing of the server's beyond the
// uploaded archive: not even to say that a file is missing there.
std::vector<std::string> NamesLeavingFolder(const std::string& xml) {
  std::vector<std::uint8_t> bytes;
  if (!os::ReadWholeFile(xml, bytes, os::kMaxSkinXmlBytes)) return {};
  const os::Result<skin::SkinXmlValues> v = skin::ParseSkinXmlValues(bytes);
  if (!v) return {};
  std::vector<std::string> out;
  for (const std::string* name : {&v->topBitmap, &v->bottomBitmap, &v->menuIconBitmap,
                                  &v->scrollbarBitmap, &v->cheatIconBitmap})
    if (skin::LeavesFolder(*name)) out.push_back(*name);
  return out;
}

// Standard input up to `cap` bytes; false when it holds more or cannot be read.
bool ReadInput(std::string& out, std::size_t cap) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (out.size() + static_cast<std::size_t>(n) > cap) return false;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

int RunPreviewWorker(const std::vector<std::string>& args) {
  if (args.size() > 1) return os::UsageError("tavrel-skindb preview-worker", "it takes [HH:MM:SS]");
  const std::string clock = args.empty() ? std::string() : args[0];
  std::string zip;
  char here[4096];
  if (!ReadInput(zip, kMaxPreviewUploadBytes) || !::getcwd(here, sizeof here)) return 2;
  const std::string skinFolder = std::string(here) + "/skin";
  std::string why;
  if (!skindb::UnpackArchiveBytes(zip, skinFolder, &why, kMaxPreviewUnpackedBytes))
    return WriteAll(
               "{\"error\": " +
               text::JsonString("the upload is not a skin archive that can be unpacked: " + why) +
               "}\n")
               ? 3
               : 2;
  std::string().swap(zip);
  // Without a skin.xml the checker says so, as `tavrel check` does.
  std::string xml = skin::SkinXmlInFolder(skinFolder);
  if (xml.empty()) xml = skinFolder + "/skin.xml";
  state::SetAppStateDefaults();

  // File names in the answer are relative to the skin folder, in the
  // messages too: the private folder the service unpacked into is nobody's
  // business.
  const std::string folder = os::FolderOf(xml);
  skin::CheckResult result;
  for (const std::string& name : NamesLeavingFolder(xml))
    result.findings.push_back({skin::CheckFinding::Severity::Error, name,
                               "the name leaves the skin folder: the preview reads only the files "
                               "of the archive"});
  if (result.findings.empty()) result = skin::CheckSkin(xml);
  for (skin::CheckFinding& f : result.findings)
    for (std::string* text : {&f.file, &f.message})
      for (std::size_t at; !folder.empty() && (at = text->find(folder)) != std::string::npos;)
        text->erase(at, folder.size());
  std::string out = "{\"findings\": " + skin::FindingsJson(result);
  if (result.HasErrors()) return WriteAll(out + "}\n") ? 1 : 2;

  const auto captures = CaptureSkin(xml, clock);
  if (!captures) return WriteAll(out + "}\n") ? 1 : 2;  // it did not load after all
  out += ",\n\"views\": {";
  for (int v = 0; v < 6; ++v) {
    const std::string image = ImageJson((*captures)[v]);
    if (image.empty()) return 2;
    out += std::string(v ? ",\n " : "") + "\"" + kPreviewViewNames[v] + "\": " + image;
  }
  const std::string overview = ImageJson(screens::ComposeOverview(*captures));
  if (overview.empty()) return 2;
  out += "},\n\"overview\": " + overview + "}\n";
  return WriteAll(out) ? 0 : 2;
}

}  // namespace skindbserver

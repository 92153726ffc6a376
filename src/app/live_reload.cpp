#include "app/live_reload.h"

#include <optional>
#include <string>
#include <vector>

#include "app/change_settler.h"
#include "app/main_window.h"
#include "image/image.h"
#include "os/file_io.h"
#include "os/result.h"
#include "platform/status_report.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "tools/xml_editor.h"

namespace app {

namespace {

struct LiveReload {
  bool enabled = true;
  std::vector<std::string> files;   // watched: skin.xml, then the bitmaps
  std::vector<os::FileStamp> seen;  // their stamps at the last load
  ChangeSettler settler;
  std::function<std::chrono::steady_clock::time_point()> clock = [] {
    return std::chrono::steady_clock::now();
  };
};

LiveReload& Live() {
  static LiveReload live;
  return live;
}

std::vector<os::FileStamp> Stamps(const std::vector<std::string>& files) {
  std::vector<os::FileStamp> out;
  out.reserve(files.size());
  for (const std::string& f : files) out.push_back(os::StampOf(f));
  return out;
}

std::vector<std::string> FilesOfLoadedSkin() {
  const auto& app = state::App();
  if (!Live().enabled || app.ActiveModule.load() != 0 || app.SkinXmlPath.empty()) return {};
  const skin::Skin& s = skin::TheSkin();
  const std::string folder = os::FolderOf(app.SkinXmlPath);
  std::vector<std::string> files{app.SkinXmlPath};
  for (const std::string* name :
       {&s.topBitmap, &s.bottomBitmap, &s.menuIconBitmap, &s.cheatIconBitmap, &s.scrollbarBitmap})
    if (!name->empty()) files.push_back(folder + *name);
  return files;
}

// Whether the files on disk would load now, and why not. The
// check reads them as the load will, so a failure never reaches the load's
// fall-back to the built-in skin and its message boxes. The bitmaps that
// load but are not 24-bit (the handheld refuses them) go to *not24Bit.
os::Result<void> CheckLoadable(const std::string& xmlPath, std::vector<std::string>* not24Bit) {
  std::vector<std::uint8_t> bytes;
  if (!os::ReadWholeFile(xmlPath, bytes, os::kMaxSkinXmlBytes))
    return os::Fail(os::FileNameOf(xmlPath) + " cannot be read");
  const os::Result<skin::ParsedSkin> parsed = skin::ParseSkinXml(bytes);
  if (!parsed)
    return os::Fail(os::FileNameOf(xmlPath) + " is not well-formed (" + parsed.why() + ")");
  const std::string folder = os::FolderOf(xmlPath);
  struct Named {
    skin::SkinBitmap which;
    const std::string& name;
  };
  for (const Named& b : {Named{skin::SkinBitmap::Top, parsed->topBitmap},
                         Named{skin::SkinBitmap::Bottom, parsed->bottomBitmap},
                         Named{skin::SkinBitmap::MenuIcons, parsed->menuIconBitmap},
                         Named{skin::SkinBitmap::CheatIcons, parsed->cheatIconBitmap},
                         Named{skin::SkinBitmap::Scrollbar, parsed->scrollbarBitmap}}) {
    if (!os::FileExists(folder + b.name)) return os::Fail(b.name + " is missing");
    // Decoded with the loader's bound for the slot: what it would refuse.
    image::Image image;
    if (!image::LoadImageFile(folder + b.name, image, nullptr, skin::MaxSkinImagePixels(b.which)))
      return os::Fail(b.name + " cannot be decoded");
    if (image.bitsPerPixel != 24) not24Bit->push_back(b.name);
  }
  return os::Ok();
}

// After a silent reload: the bitmaps the handheld cannot load, said in the
// status bar rather than asked in a box that would pop up at every save.
void NoteNot24Bit(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  ui::ShowStatusNote(kNot24BitText, list);
}

void ReloadFromDisk() {
  LiveReload& live = Live();
  const std::vector<os::FileStamp> now = Stamps(live.files);
  if (now == live.seen) return;  // nothing new since the last load (or our own write)
  live.seen = now;
  const std::string xmlPath = state::App().SkinXmlPath;
  std::vector<std::string> not24Bit;
  if (const os::Result<void> loadable = CheckLoadable(xmlPath, &not24Bit); !loadable) {
    ui::ShowStatusNote(kNotReloadedText, loadable.why());
    return;
  }
  if (ui::IsWindow(ids::kSkinEditorWindow)) {
    // The editor's unsaved fields win over skin.xml until they are saved;
    // the bitmaps show at once either way.
    not24Bit = tools::ReloadUnderSkinEditor();
    if (!not24Bit.empty()) NoteNot24Bit(not24Bit);
    UpdateWatchedFiles();
    return;
  }
  state::App().SkinBitmapCheck = 0;  // no question: a status note instead
  ReloadCurrentSkin();
  if (!not24Bit.empty()) NoteNot24Bit(not24Bit);
  UpdateWatchedFiles();  // the new skin.xml may name other bitmaps
}

void Apply(const ChangeSettler::Step& step) {
  platform::FileWatcher* watcher = ui::FileWatcher();
  if (step.wakeAfter && watcher) watcher->WakeAfter(static_cast<int>(step.wakeAfter->count()));
  if (step.reload) ReloadFromDisk();
}

}  // namespace

void SetLiveReloadEnabled(bool on) {
  Live().enabled = on;
  ui::SetMenuChecked(ids::kMenuWatchFiles, on);
  UpdateWatchedFiles();
}

bool LiveReloadEnabled() { return Live().enabled; }

void UpdateWatchedFiles() {
  LiveReload& live = Live();
  std::vector<std::string> files = FilesOfLoadedSkin();
  if (files == live.files) return;
  live.files = std::move(files);
  live.seen = Stamps(live.files);
  live.settler.Reset();
  if (platform::FileWatcher* watcher = ui::FileWatcher()) {
    watcher->WakeAfter(-1);
    watcher->Watch(live.files);
  }
}

bool HandleWatchEvent(const ui::Event& e) {
  if (e.type != ui::kFilesChanged && e.type != ui::kWatchTimer) return false;
  LiveReload& live = Live();
  if (live.files.empty()) return true;
  const auto now = live.clock();
  Apply(e.type == ui::kFilesChanged ? live.settler.Changed(now, Stamps(live.files))
                                    : live.settler.Poll(now, Stamps(live.files)));
  return true;
}

void NoteOwnSkinWrite() {
  UpdateWatchedFiles();
  Live().seen = Stamps(Live().files);
}

void SetLiveReloadClock(std::function<std::chrono::steady_clock::time_point()> clock) {
  Live().clock = std::move(clock);
}

void ResetLiveReload() {
  LiveReload& live = Live();
  live.enabled = true;
  live.files.clear();
  live.seen.clear();
  live.settler.Reset();
}

}  // namespace app

#include "app/remembered.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>

#include "app/live_reload.h"
#include "app/zoom.h"
#include "platform/ui.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "state/requester_folders.h"

namespace app {

namespace {

using state::FolderKind;

constexpr std::array<std::pair<FolderKind, const char*>, state::kFolderKinds> kFolderKeys = {{
    {FolderKind::SkinFolders, "folders/skins"},
    {FolderKind::Images, "folders/images"},
    {FolderKind::Screenshots, "folders/screenshots"},
    {FolderKind::Archives, "folders/archives"},
}};
constexpr const char* kZoomKey = "view/zoom";
constexpr const char* kColourKey = "options/simulate16bit";
constexpr const char* kScreenshotModeKey = "options/screenshotmode";
constexpr const char* kWatchKey = "options/reloadwhenfileschange";
constexpr std::array<std::pair<int, const char*>, 4> kWindowKeys = {{
    {ids::kMainWindow, "windows/main"},
    {ids::kSkinEditorWindow, "windows/editor"},
    {ids::kIconToolWindow, "windows/icontool"},
    {ids::kSkinDatabaseWindow, "windows/skindatabase"},
}};
constexpr int kVisibleEdge = 64;

struct Run {
  std::map<std::string, std::string> stored;   // as read at start-up, unchecked
  std::map<std::string, std::string> atStart;  // this run's values once started
  std::map<std::string, std::string> written;  // what was last handed to the store
  std::map<std::string, std::string> places;   // of windows moved in this run
  std::set<int> open;                          // tracked windows open after the last event
  // What the settings were after the last event, to see at little cost that
  // an event changed none of them (most change nothing).
  struct Seen {
    std::array<std::string, state::kFolderKinds> folders;
    int zoom = 0, colour = 0, screenshotMode = 0;
    bool watch = false;
    int placesChanged = 0;
    bool operator==(const Seen&) const = default;
  } seen;
  int placesChanged = 0;  // moves noted
  bool started = false;
  bool failureSaid = false;
};

Run& TheRun() {
  static Run run;
  return run;
}

std::optional<bool> ParseFlag(const std::optional<std::string>& text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string Flag(bool on) { return on ? "1" : "0"; }

// This run's settings as they are now.
std::map<std::string, std::string> Current() {
  const Run& run = TheRun();
  std::map<std::string, std::string> now = run.places;
  for (auto [kind, key] : kFolderKeys) now[key] = state::LastFolder(kind);
  now[kZoomKey] = std::to_string(CurrentZoom());
  now[kColourKey] = Flag(state::App().ColourMode.load() == 2);
  now[kScreenshotModeKey] = Flag(state::App().ScreenshotModeOption.load() == 1);
  now[kWatchKey] = Flag(LiveReloadEnabled());
  return now;
}

void ReadStored() {
  Run& run = TheRun();
  run.stored.clear();
  auto read = [&run](const char* key) {
    if (auto value = ui::ReadSetting(key)) run.stored[key] = *value;
  };
  for (auto [kind, key] : kFolderKeys) read(key);
  for (const char* key : {kZoomKey, kColourKey, kScreenshotModeKey, kWatchKey}) read(key);
  for (auto [window, key] : kWindowKeys) read(key);
}

std::optional<std::string> Stored(const std::string& key) {
  const auto& stored = TheRun().stored;
  auto it = stored.find(key);
  if (it == stored.end()) return std::nullopt;
  return it->second;
}

const char* WindowKey(int window) {
  for (auto [id, key] : kWindowKeys)
    if (id == window) return key;
  return nullptr;
}

// Whether the settings are as after the last event; notes them when not.
bool NothingChanged(Run& run) {
  const auto& app = state::App();
  bool same = run.seen.zoom == CurrentZoom() && run.seen.colour == app.ColourMode.load() &&
              run.seen.screenshotMode == app.ScreenshotModeOption.load() &&
              run.seen.watch == LiveReloadEnabled() && run.seen.placesChanged == run.placesChanged;
  for (auto [kind, key] : kFolderKeys)
    same = same && run.seen.folders[static_cast<std::size_t>(kind)] == state::LastFolder(kind);
  if (same) return true;
  for (auto [kind, key] : kFolderKeys)
    run.seen.folders[static_cast<std::size_t>(kind)] = state::LastFolder(kind);
  run.seen.zoom = CurrentZoom();
  run.seen.colour = app.ColourMode.load();
  run.seen.screenshotMode = app.ScreenshotModeOption.load();
  run.seen.watch = LiveReloadEnabled();
  run.seen.placesChanged = run.placesChanged;
  return false;
}

// Writes what changed since the last write, in one write. `probe`: also
// when nothing changed, to learn whether the store can be written at all.
void WriteChanges(bool probe) {
  Run& run = TheRun();
  if (NothingChanged(run) && !probe) return;
  std::vector<ui::Setting> changed;
  for (const auto& [key, value] : Current()) {
    // A setting the user did not change in this run keeps its stored value
    // (also one that did not check out, or came from the command line).
    const std::optional<std::string> stored = Stored(key);
    auto start = run.atStart.find(key);
    std::string want = value;
    if (start != run.atStart.end() && start->second == value && stored) want = *stored;
    // What the store holds already is not written again.
    auto written = run.written.find(key);
    const std::optional<std::string> held =
        written != run.written.end() ? std::optional(written->second) : stored;
    if (held == want || (want.empty() && !held)) continue;
    run.written[key] = want;
    changed.emplace_back(key, want);
  }
  if (changed.empty() && !probe) return;
  std::string why;
  if (ui::WriteSettings(changed, &why) || run.failureSaid) return;
  run.failureSaid = true;
  ui::SetStatusText(ids::kStatusBar, 0, "Settings cannot be saved:");
  ui::SetStatusText(ids::kStatusBar, 1, why);
}

}  // namespace

std::optional<int> ParseZoom(const std::string& text) {
  const std::optional<int> zoom = ParseInt(text);
  if (!zoom || *zoom < kMinZoom || *zoom > kMaxZoom) return std::nullopt;
  return zoom;
}

std::optional<ui::Rect> ParsePlace(const std::string& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto x = ParseInt(std::string_view(text).substr(0, comma));
  const auto y = ParseInt(std::string_view(text).substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return ui::Rect{*x, *y, 0, 0};
}

bool PlaceIsOnScreen(ui::Rect place, const std::vector<ui::Rect>& areas) {
  // In 64 bits: a place read back may be any two numbers, near the ends of
  // int too.
  using Wide = std::int64_t;
  const Wide need = std::min(std::max(place.w, 1), kVisibleEdge);
  for (const ui::Rect& a : areas) {
    const bool topInside = place.y >= a.y && Wide{place.y} < Wide{a.y} + a.h;
    const Wide overlap =
        std::min(Wide{place.x} + std::max(place.w, 1), Wide{a.x} + a.w) - std::max(place.x, a.x);
    if (topInside && overlap >= need) return true;
  }
  return false;
}

RememberedStart RestoreRemembered() {
  ReadStored();
  for (auto [kind, key] : kFolderKeys) {
    const std::optional<std::string> folder = Stored(key);
    // A folder that went away, became a file or cannot be read is not used.
    if (folder && !folder->empty() && (*folder)[0] == '/' && state::IsReadableFolder(*folder))
      state::SetLastFolder(kind, *folder);
  }
  auto& app = state::App();
  if (ParseFlag(Stored(kColourKey)).value_or(false)) {
    app.ColourMode = 2;
    ui::SetMenuChecked(ids::kMenuSimulate16Bit, true);
  }
  if (auto on = ParseFlag(Stored(kScreenshotModeKey))) {
    app.ScreenshotModeOption = *on ? 1 : 0;
    ui::SetMenuChecked(ids::kMenuScreenshotMode, *on);
  }
  RememberedStart start;
  if (auto zoomText = Stored(kZoomKey))
    if (auto zoom = ParseZoom(*zoomText)) start.zoom = *zoom;
  start.watchFiles = ParseFlag(Stored(kWatchKey)).value_or(true);
  return start;
}

int StartZoom(int commandLine, int remembered) {
  if (commandLine > 0) return commandLine;
  return remembered > 0 ? remembered : kMinZoom;
}

void RestoreWindowPlace(int window) {
  const char* key = WindowKey(window);
  if (!key) return;
  const std::optional<std::string> text = Stored(key);
  const std::optional<ui::Rect> place = text ? ParsePlace(*text) : std::nullopt;
  if (!place) return;
  const ui::Rect now = ui::WindowPlace(window);
  if (PlaceIsOnScreen({place->x, place->y, now.w, now.h}, ui::ScreenAreas()))
    ui::MoveWindow(window, place->x, place->y);
}

void RememberChanges(const ui::Event& event) {
  Run& run = TheRun();
  const bool first = !run.started;
  if (first) {
    run.started = true;
    run.atStart = Current();
    for (auto [window, key] : kWindowKeys)
      if (ui::IsWindow(window)) run.open.insert(window);
  }
  for (auto [window, key] : kWindowKeys) {
    const bool open = ui::IsWindow(window);
    if (open && !run.open.contains(window)) RestoreWindowPlace(window);
    if (open)
      run.open.insert(window);
    else
      run.open.erase(window);
  }
  if (event.type == ui::kMoved) {
    if (const char* key = WindowKey(event.window)) {
      const ui::Rect place = ui::WindowPlace(event.window);
      if (place.w > 0) {
        run.places[key] = std::to_string(place.x) + "," + std::to_string(place.y);
        ++run.placesChanged;
      }
    }
    // A drag reports every step: the place is written with the next other
    // event (at the latest the close that ends the run), not at each step.
    return;
  }
  WriteChanges(first);
}

void ResetRemembered() { TheRun() = Run{}; }

}  // namespace app

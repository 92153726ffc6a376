#include "cli/render_command.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>

#include "app/main_window.h"
#include "app/program.h"
#include "app/save_by_extension.h"
#include "app/screenshots.h"
#include "app/skin_loading.h"
#include "modules/host_api.h"
#include "modules/module_hooks.h"
#include "modules/module_library.h"
#include "modules/skin_module.h"
#include "os/command_line.h"
#include "os/command_messages.h"
#include "os/file_io.h"
#include "os/fs_path.h"
#include "os/standard_output.h"
#include "os/usable_cores.h"
#include "platform/headless/headless_ui.h"
#include "screens/module_frame.h"
#include "screens/preview_surface.h"
#include "screens/sample_list.h"
#include "screens/status_line.h"
#include "screens/view_captures.h"
#include "screens/views.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "state/exact_text_face.h"
#include "state/fonts.h"
#include "state/object_ids.h"

namespace cli {

namespace {

constexpr const char* kRenderHelp =
    "Usage: tavrel render [OPTIONS] -o FILE\n"
    "\n"
    "Draws one frame of the simulated screens (256 x 392: top screen, an 8-row gap,\n"
    "bottom screen) as the program shows it, and writes it to FILE. The format\n"
    "follows the last three characters of FILE: bmp (24-bit), jpg (quality 70)\n"
    "or png.\n"
    "\n"
    "Options:\n"
    "  --skin PATH          a skin folder or its skin.xml (default: the built-in skin)\n"
    "  --module FILE        a skin module library: draws what its DrawTopScreen and\n"
    "                       DrawBottomScreen draw for the view (white where a draw\n"
    "                       returns 0); the pointer functions report --pointer\n"
    "  --view N             1 Main Menu, 2 Rom View, 3 File View, 4 Cheat View,\n"
    "                       5 Settings, 6 Act. Cheats (default 1);\n"
    "                       all: the six views as FILE's name + _menu, _rom, _file,\n"
    "                       _cheat, _misc, _actcheat (as \"All Views (Many Files)\");\n"
    "                       composed: one 792 x 602 overview with the skin's identity\n"
    "  --screenshot-mode [on|off]\n"
    "                       draw the fixed highlights of screenshots instead of\n"
    "                       following the pointer (default: on, as in the program's\n"
    "                       screenshot commands; off draws the live state)\n"
    "  --16bit              simulate the handheld's 16-bit colours\n"
    "  --pointer X,Y        pointer position in frame coordinates (0..255, 0..391);\n"
    "                       default: outside the window\n"
    "  --scroll N           position of the list's scrollbar thumb (0..112)\n"
    "  --clock HH:MM:SS     clock text (default: the current time)\n"
    "  -o, --output FILE    the image file to write; - writes a PNG to standard\n"
    "                       output\n"
    "  --help               show this text\n";

constexpr const char* kWho = "tavrel render";

int Fail(const std::string& message) { return os::UsageError(kWho, message); }

// "-o -": the picture goes to standard output, as a PNG.
bool ToStandardOutput(const std::string& output) { return output == "-"; }

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsClock(const std::string& t) {
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (t[i] < '0' || t[i] > '9') return false;
  return std::stoi(t.substr(0, 2)) < 24 && std::stoi(t.substr(3, 2)) < 60 &&
         std::stoi(t.substr(6, 2)) < 60;
}

struct Options {
  std::string skin, output, clock;
  std::string module;  // --module FILE
  int view = 1;        // 0 = all, -1 = composed
  std::optional<bool> screenshotMode;
  bool reduced = false;
  int px = screens::kOutsideX, py = screens::kOutsideY;
  int scroll = 0;
};

constexpr std::string_view kOnOff[] = {"on", "off"};
constexpr os::OptionRule kRenderOptions[] = {
    {"--help", "-h", os::OptionValue::None, {}, {}, true},
    {"--skin", {}, os::OptionValue::Required, "a skin folder or skin.xml"},
    {"--module", {}, os::OptionValue::Required, "a module library file"},
    {"--output", "-o", os::OptionValue::Required, "a file name"},
    {"--view", {}, os::OptionValue::Required, "a number from 1 to 6, all or composed"},
    {"--screenshot-mode", {}, os::OptionValue::Optional, {}, kOnOff},
    {"--16bit"},
    {"--pointer", {}, os::OptionValue::Required, "X,Y with X in 0..255 and Y in 0..391"},
    {"--scroll", {}, os::OptionValue::Required, "a number from 0 to 112"},
    {"--clock", {}, os::OptionValue::Required, "a time as HH:MM:SS"},
};

// Applies one option's value to `o`; an error message when it is not one.
std::optional<std::string> Apply(std::string_view name, const std::string& v, Options& o) {
  if (name == "--skin") {
    // "--skin=" is a slip, not a request for the built-in skin.
    if (v.empty()) return "--skin needs a skin folder or skin.xml";
    o.skin = v;
  } else if (name == "--module") {
    if (v.empty()) return "--module needs a module library file";
    o.module = v;
  } else if (name == "--output") {
    o.output = v;
  } else if (name == "--view") {
    // 0 and -1 stand for all and composed inside; typed, they are refused.
    auto n = ParseInt(v);
    if (v == "all" || v == "composed")
      o.view = v == "all" ? 0 : -1;
    else if (!n || *n < 1 || *n > 6)
      return "--view needs a number from 1 to 6, all or composed";
    else
      o.view = *n;
  } else if (name == "--screenshot-mode") {
    if (v != "on" && v != "off") return "--screenshot-mode is on or off";
    o.screenshotMode = v == "on";
  } else if (name == "--pointer") {
    auto comma = v.find(',');
    auto x =
        comma != std::string::npos ? ParseInt(std::string_view(v).substr(0, comma)) : std::nullopt;
    auto y =
        comma != std::string::npos ? ParseInt(std::string_view(v).substr(comma + 1)) : std::nullopt;
    if (!x || !y || *x < 0 || *x > 255 || *y < 0 || *y > 391)
      return "--pointer needs X,Y with X in 0..255 and Y in 0..391";
    o.px = *x, o.py = *y;
  } else if (name == "--scroll") {
    auto n = ParseInt(v);
    if (!n || *n < 0 || *n > 112) return "--scroll needs a number from 0 to 112";
    o.scroll = *n;
  } else if (name == "--clock") {
    if (!IsClock(v)) return "--clock needs a time as HH:MM:SS";
    o.clock = v;
  }
  return std::nullopt;
}

// Returns an exit code when the arguments end the command (help, errors).
std::optional<int> Parse(const std::vector<std::string>& args, Options& o) {
  os::ParsedArguments parsed;
  std::string error;
  if (!os::ParseArguments(args, kRenderOptions, &parsed, &error)) return Fail(error);
  if (!parsed.operands.empty()) return Fail("unexpected \"" + parsed.operands[0] + "\"");
  for (const os::ParsedOption& option : parsed.options) {
    if (option.name == "--help") {
      std::fputs(kRenderHelp, stdout);
      return 0;
    }
    if (option.name == "--16bit") {
      o.reduced = true;
    } else if (option.name == "--screenshot-mode" && !option.value) {
      o.screenshotMode = true;
    } else if (auto why = Apply(option.name, *option.value, o)) {
      return Fail(*why);
    }
  }
  if (o.output.empty()) return Fail("no output file given (-o FILE)");
  if (!o.module.empty() && !o.skin.empty()) return Fail("--skin and --module cannot be combined");
  if (!o.module.empty() && o.view <= 0) return Fail("--module draws one view (--view 1..6)");
  if (ToStandardOutput(o.output)) {
    if (o.view == 0) return Fail("--view all writes six files: give a file name, not -o -");
    if (os::StandardOutputIsTerminal())
      return Fail("-o - writes a PNG to standard output, which is a terminal here");
  } else if (app::ImageFileTypeOf(o.output) == app::ImageFileType::None) {
    return Fail(o.output + ": unknown image format (the name must end in bmp, jpg or png)");
  }
  return std::nullopt;
}

// Reads the skin at `path` (a folder or its skin.xml) and its bitmaps, as
// loading a skin in the program does but without the 24-bit question.
bool LoadSkinAt(std::string path) {
  std::error_code ec;
  if (std::filesystem::is_directory(os::FsPath(path), ec)) {
    if (path.back() != os::kPathSeparator) path += os::kPathSeparator;
    path += "skin.xml";
  }
  state::App().SkinXmlPath = path;
  state::App().SkinBitmapCheck = 0;
  std::string why;
  if (!app::ReadSkinXml(path, &why)) {
    os::CommandError(kWho, path + ": The XML-Skinfile could not be loaded. " + why);
    return false;
  }
  app::LoadSkinBitmaps(os::FolderOf(path));
  return true;
}

// Writes the picture to the file `output` names, or as a PNG to standard
// output for "-"; the exit code, 1 with the reason said when it fails.
int WriteResult(const image::Image& picture, const std::string& output) {
  std::string error;
  if (ToStandardOutput(output)) {
    std::vector<std::uint8_t> png;
    if (image::EncodePng24(picture, png, &error) && os::WriteToStandardOutput(png, &error))
      return 0;
    return os::CommandError(kWho,
                            "standard output: the picture could not be written (" + error + ")");
  }
  if (app::SaveByExtension(picture, output, &error)) return 0;
  return os::CommandError(kWho, output + ": the file could not be written" +
                                    (error.empty() ? std::string() : " (" + error + ")"));
}

// The six files or the overview, captured in the order and modes of the
// screenshot commands, the frames drawn directly.
int RenderAllViews(const Options& o) {
  auto& app = state::App();
  app.ScreenshotModeOption = o.screenshotMode.value_or(true) ? 1 : 0;
  app.RenderMode = app.ScreenshotModeOption == 1 ? 2 : 1;
  screens::DirectCapture direct;
  direct.clock = o.clock;
  direct.scroll.ListThumbPos = o.scroll;
  const auto captures = screens::CaptureAllViews(direct);
  if (o.view == -1) return WriteResult(screens::ComposeOverview(captures), o.output);
  const std::string base = o.output.substr(0, o.output.size() - 4);
  const std::string ext = o.output.substr(o.output.size() - 3);
  app::SaveViewFiles(captures, base, ext);
  for (const char* suffix : {"_menu.", "_rom.", "_file.", "_cheat.", "_misc.", "_actcheat."})
    if (!os::FileExists(base + suffix + ext))
      return os::CommandError(kWho, o.output + ": the files could not be written");
  return 0;
}

// ---- --module: one frame drawn by a skin module, as the program shows it.
// The library is loaded from the path its author names (made absolute), on
// the headless window layer, so a module's build can render it without a
// display.
int RenderModule(const Options& o, ui::HeadlessBackend& headless) {
  std::error_code ec;
  const std::string path = os::Utf8Of(std::filesystem::absolute(os::FsPath(o.module), ec));
  app::ConnectShellServices();
  ui::FramePresenter* presenter = app::BuildMainWindow();
  // The pointer the module is told of: the preview of the headless main window.
  if (ui::HeadlessPresenter* preview = headless.Presenter(ids::kMainWindow)) {
    ui::PointerState pointer;
    if (o.px != screens::kOutsideX || o.py != screens::kOutsideY)
      pointer.x = o.px, pointer.y = o.py;
    preview->SetPointer(pointer);
  }
  modules::SetHostPointerSource(presenter);
  modules::UseModuleFile(path);
  const std::size_t shownBefore = headless.Shown().size();
  modules::ActivateModule(1);
  screens::ModuleScreens* module = modules::ActiveModuleScreens();
  int code = 0;
  if (!module) {
    // The activation's own message box, printed as it was shown, says why;
    // otherwise the library is asked.
    std::string why;
    if (headless.Shown().size() == shownBefore && !modules::ModuleLibrary::Open(path, &why) &&
        !why.empty())
      os::CommandError(kWho, o.module + ": " + why);
    code = 1;
  } else {
    // As if the user had clicked the view's button.
    app::SelectView(o.view);
    if (modules::TheModuleHooks().switchIntoView) modules::TheModuleHooks().switchIntoView(o.view);
    state::App().RenderMode = o.screenshotMode.value_or(false) ? 2 : 1;
    screens::PreviewSurface surface;
    screens::ModuleFrameImages images;
    screens::DrawModuleFrame(surface.Canvas(), *module, state::App().CurrentView.load(), images);
    code = WriteResult(screens::ImageOfSurface(surface), o.output);
  }
  modules::ResetSkinModules();
  modules::SetHostPointerSource(nullptr);
  return code;
}

}  // namespace

int RunRender(const std::vector<std::string>& args) {
  Options o;
  if (auto done = Parse(args, o)) return *done;

  state::SetAppStateDefaults();
  state::App().ColourMode = o.reduced ? 2 : 1;
  // The screens' font and the sample list's icons do not depend on the skin:
  // they are made while the skin loads, when there is a core to spare.
  auto prepared =
      std::async(os::UsableCores() > 1 ? std::launch::async : std::launch::deferred, [] {
        state::UiFont();
        screens::BuildSampleList();
      });
  ui::ScopedHeadlessBackend backend;
  backend->EchoMessagesToStderr(kWho);
  if (o.skin.empty()) {
    app::LoadBuiltInSkin();
  } else if (!LoadSkinAt(o.skin)) {
    return 1;
  }
  for (const auto& shown : backend->Shown())
    if (shown.title == "Error") return 1;  // missing bitmaps: the message was printed
  prepared.wait();
  if (auto inexact = state::InexactTextFaceWarning(); !inexact.empty())
    os::CommandWarning(kWho, inexact);

  if (!o.module.empty()) return RenderModule(o, *backend);
  if (o.view <= 0) return RenderAllViews(o);

  screens::FrameInput input;
  input.px = o.px;
  input.py = o.py;
  // Screenshot drawing unless asked otherwise, as the "Current View" command
  // draws with the option at its default.
  input.renderMode = o.screenshotMode.value_or(true) ? 2 : 1;
  input.clock = o.clock.empty() ? screens::ClockText() : o.clock;
  screens::ScrollState scroll;
  scroll.ListThumbPos = o.scroll;
  screens::PreviewSurface surface;
  const screens::ViewFrame frame{surface.Canvas(), skin::TheSkinImages(), input, scroll};
  screens::DrawBuiltInFrame(frame, o.view);

  return WriteResult(screens::ImageOfSurface(surface), o.output);
}

}  // namespace cli

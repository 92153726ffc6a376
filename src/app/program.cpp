#include "app/program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/event_loop.h"
#include "app/live_reload.h"
#include "app/main_window.h"
#include "app/preview_sink.h"
#include "app/program_texts.h"
#include "app/screen_capture.h"
#include "app/skin_file_commands.h"
#include "app/skin_loading.h"
#include "app/tools_menu.h"
#include "app/zoom.h"
#include "modules/host_api.h"
#include "modules/shell_services.h"
#include "modules/skin_module.h"
#include "os/file_io.h"
#include "os/fs_path.h"
#include "os/interrupts.h"
#include "platform/status_report.h"
#include "screens/render_thread.h"
#include "screens/sample_list.h"
#include "skin/skin_check.h"
#include "skin/skin_loading.h"
#include "skindb/browser_state.h"
#include "skindb/browser_window.h"
#include "skindb/loader_threads.h"
#include "skindb/shell_services.h"
#include "skindb/skindb_url.h"
#include "state/app_state.h"
#include "state/exact_text_face.h"
#include "state/fonts.h"
#include "state/object_ids.h"
#include "state/render_pause.h"
#include "tools/colour_picker.h"
#include "tools/icon_tool.h"
#include "tools/shell_services.h"
#include "tools/xml_editor.h"

namespace app {

namespace {

// Taken while the window program's statics are made: after `tavrel` has
// exec'd it and its libraries are loaded, some tens of milliseconds after the
// command was started. The report below counts from here, and up to the
// hand-over only; bench/measure_gui.py times the whole way, from the exec of
// `tavrel` to the frame on the X server.
const auto processStart = std::chrono::steady_clock::now();

void PrintFirstFrame(std::chrono::steady_clock::duration d) {
  std::fprintf(stderr,
               "tavrel: first frame handed to the preview %.1f ms after tavrel-gui started\n",
               std::chrono::duration<double, std::milli>(d).count());
}

void PrintRenderCounts(const screens::RenderCounts& c) {
  std::fprintf(stderr, "tavrel: render passes %ld, frames drawn %ld\n", c.passes, c.drawn);
}

// The shell as the layers below it see it.
class ProgramShell final : public tools::ShellServices,
                           public modules::ShellServices,
                           public skindb::ShellServices {
 public:
  void NoteOwnSkinWrite() override { app::NoteOwnSkinWrite(); }
  void ReloadSkinFrom(const std::string& path) override {
    ReadSkinXml(path);
    LoadSkinBitmaps(os::FolderOf(path));
  }
  void SelectView(int view) override { app::SelectView(view); }
  void ReturnToBuiltInSimulation() override { app::ReturnToBuiltInSimulation(false); }
  void RebuildToolsMenuForModule() override { RebuildToolsMenu(1); }
  image::Image CaptureView(int view) override { return ScreenCapture(view); }
  skin::Colour PickColour(int window, skin::Colour colour,
                          const std::function<void(skin::Colour)>& liveColour) override {
    return tools::PickColour(window, colour, liveColour);
  }
  bool MayReplaceLoadedSkin() override { return MayLoadAnotherSkin(); }
  void LoadSkinFile(const std::string& skinXml) override { LoadChosenSkin(skinXml); }
};

}  // namespace

void ConnectShellServices() {
  state::SetStuckNotice(
      [](const char* text) { ui::MessageBox("Error", text, ui::Icon::Error, ui::Buttons::Ok); });
  static ProgramShell shell;
  tools::SetShellServices(&shell);
  modules::SetShellServices(&shell);
  skindb::SetShellServices(&shell);
}

std::jthread OpenFontsAhead() {
  return std::jthread([] { state::CreateFonts(); });
}

void ResetRunState() {
  state::SetAppStateDefaults();
  ResetZoom();
  ResetLiveReload();
}

int RunProgram(const ProgramOptions& options) {
  ResetRunState();
  ConnectShellServices();
  skindb::ApplyStartupSkinDb();
  // A missing face only leaves texts undrawn; the message says why. When
  // OpenFontsAhead began opening them, this waits for it to finish.
  std::string fontError;
  if (!state::CreateFonts(&fontError)) std::fprintf(stderr, "tavrel: %s\n", fontError.c_str());

  InstallToolCommands();
  TheToolWindowHandlers().iconTool = tools::HandleIconToolEvent;
  skindb::SetBrowserDefaults();
  TheToolWindowHandlers().skinDatabase = skindb::HandleBrowserEvent;
  TheToolWindowHandlers().closeSkinDatabase = skindb::CloseBrowser;
  TheToolWindowHandlers().skinEditor = tools::HandleSkinEditorEvent;
  TheToolWindowHandlers().mayCloseSkinEditor = tools::MayCloseSkinEditor;

  // Modules come only from the program's own folder; when it is unknown,
  // none is loaded (never from the working folder).
  std::string noFolder;
  const std::string programFolder = os::ProgramFolder(&noFolder);
  if (programFolder.empty())
    std::fprintf(stderr, "tavrel: no module is loaded: %s\n", noFolder.c_str());
  modules::DiscoverModules(programFolder);
  ui::FramePresenter* presenter = BuildMainWindow();
  modules::SetHostPointerSource(presenter);
  // Nothing is kept between runs: every start begins with the defaults
  // (full colours, screenshot mode on, zoom 1, the window centred), and an
  // old settings file of an earlier version is never read.
  if (options.skinPath.empty()) {
    LoadStartupSkin();
  } else {
    // As "Load Skin" would take it (the desktop opens skin.xml files so).
    std::error_code ec;
    const std::filesystem::path xml =
        std::filesystem::absolute(os::FsPath(skin::SkinXmlPathFor(options.skinPath)), ec);
    LoadChosenSkin(ec ? skin::SkinXmlPathFor(options.skinPath) : os::Utf8Of(xml));
  }
  // After the skin: a zoom that does not fit says so in the status bar, which
  // the skin's identity would otherwise overwrite.
  SetZoom(options.zoom > 0 ? options.zoom : kMinZoom);
  // Texts in a face other than Arial or Liberation Sans are not what the handheld
  // shows: said on stderr (the face and its file) and in short in the status
  // bar, as a note that gives the skin's texts back after a while, as the
  // other start-up reports do.
  if (const std::string inexact = state::InexactTextFaceWarning(); !inexact.empty()) {
    std::fprintf(stderr, "tavrel: warning: %s\n", inexact.c_str());
    ui::ShowStatusNote(kInexactTextFaceText, kInstallExactFaceText);
  }
  modules::AutoActivateModule();
  // and watch the start-up skin; --no-watch holds for this run only
  SetLiveReloadEnabled(options.watchFiles);
  screens::BuildSampleList();

  screens::PreviewSurface surface;
  std::thread renderThread;
  std::unique_ptr<PreviewSink> sink;
  if (presenter) {
    sink = std::make_unique<PreviewSink>(presenter);
    if (std::getenv("TAVREL_REPORT_FIRST_FRAME"))
      sink->ReportFirstFrame(processStart, PrintFirstFrame);
    screens::RenderContext context;
    context.surface = &surface;
    context.sink = sink.get();
    if (std::getenv("TAVREL_REPORT_FRAMES")) context.report = PrintRenderCounts;
    context.activeModule = modules::ActiveModuleScreens;
    renderThread = screens::StartRenderThread(std::move(context));
  }
  RenderThreadCapture capture(&surface);
  SetCaptureSource(presenter ? &capture : nullptr);

  // SIGINT and SIGTERM end the event loop as an event of their own, so the
  // program ends as it does when its window closes; a file-size limit is a
  // write error said as any other.
  os::CatchInterrupts();
  std::thread interrupts([] {
    os::WaitForInterrupt();
    if (os::Interrupted()) ui::PostEvent({ui::kInterrupted, 0, 0});
  });
  RunEventLoop();
  os::StopWaitingForInterrupt();
  interrupts.join();

  // The render thread gets about 1.5 s to end; one that hangs in a module's
  // drawing function is left behind and ends with the process.
  SetCaptureSource(nullptr);
  const bool ended = screens::StopRenderThread(renderThread, std::chrono::milliseconds(1515));
  // A skin-database loader may wait for a slow server: it gets as long.
  const bool loadersEnded = skindb::StopLoaders(std::chrono::milliseconds(1500));
  if (state::App().ActiveModule.load() > 0) modules::UnloadModuleAtExit();
  modules::SetHostPointerSource(nullptr);
  if (ui::IsWindow(ids::kMainWindow)) ui::CloseWindow(ids::kMainWindow);
  // A detached render thread still uses the surface and the sink, a loader
  // left running the browser state: end the
  // process here rather than destroy them under it.
  const int code = os::Interrupted() ? os::InterruptedExitCode() : 0;
  if (!ended || !loadersEnded) std::_Exit(code);
  return code;
}

}  // namespace app

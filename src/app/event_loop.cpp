#include "app/event_loop.h"

#include "app/drop_to_load.h"
#include "app/info_dialog.h"
#include "app/live_reload.h"
#include "app/main_window.h"
#include "app/program_texts.h"
#include "app/skin_loading.h"
#include "app/tools_menu.h"
#include "modules/module_hooks.h"
#include "os/file_io.h"
#include "platform/status_report.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "state/object_ids.h"

namespace app {

namespace {

void HandleGadget(int item) {
  auto& app = state::App();
  modules::ModuleHooks& module = modules::TheModuleHooks();
  if (item >= ids::kFirstViewButton && item <= ids::kLastViewButton) {
    app.CurrentView = item - (ids::kFirstViewButton - 1);
    ReleaseViewButtons();
    ui::SetGadgetState(item, 1);
    if (app.ActiveModule.load() >= 1 && module.switchIntoView)
      module.switchIntoView(app.CurrentView);
    return;
  }
  switch (item) {
    case ids::kReloadButton:
      if (app.ActiveModule.load() != 0) {
        if (module.reload) module.reload();
      } else {
        ReloadCurrentSkin();
      }
      break;
    case ids::kInfoButton: OpenInfoWindow(); break;
    case ids::kToolsButton: ui::PopupMenu(ids::kToolsMenu, ids::kMainWindow); break;
    case ids::kInfoOkButton: ui::CloseWindow(ids::kInfoWindow); break;
    case ids::kInfoToolkitButton:
      // The toolkit's page with the desktop's handler; its own about box
      // (name, version, licence) only when no handler can open the page.
      if (!ui::OpenUrl(kToolkitPage)) ui::ShowToolkitAbout(ids::kInfoWindow);
      break;
    case ids::kInfoExpatButton: ShowLicence("Expat License", ExpatLicenceText()); break;
    case ids::kInfoZlibButton: ShowLicence("ZLib License", ZlibAndLibzipLicenceText()); break;
    default: break;
  }
}

// Whether the XML editor, if open, may close: unsaved changes are asked about.
bool MayCloseSkinEditor() {
  const ToolWindowHandlers& tools = TheToolWindowHandlers();
  return !tools.mayCloseSkinEditor || !ui::IsWindow(ids::kSkinEditorWindow) ||
         tools.mayCloseSkinEditor();
}

void HandleClose(int window) {
  switch (window) {
    case ids::kSkinEditorWindow: {
      if (!MayCloseSkinEditor()) break;
      ui::CloseWindow(window);
      const std::string path = state::App().SkinXmlPath;
      ReadSkinXml(path);
      LoadSkinBitmaps(os::FolderOf(path));
      break;
    }
    case ids::kSkinDatabaseWindow:
      if (TheToolWindowHandlers().closeSkinDatabase) TheToolWindowHandlers().closeSkinDatabase();
      ui::CloseWindow(window);
      break;
    case ids::kIconToolWindow:
    case ids::kInfoWindow:
    case ids::kLicenceWindow: ui::CloseWindow(window); break;
    default: break;
  }
}

}  // namespace

ToolWindowHandlers& TheToolWindowHandlers() {
  // One table for the whole program, made at the first call. The reference lets a tool window's
  // code set its handlers in place.
  static ToolWindowHandlers handlers;
  return handlers;
}

bool HandleEvent(const ui::Event& e) {
  // SIGINT or SIGTERM: the program ends at once (a save in hand has ended:
  // saves run on this thread, between events), asking nothing.
  if (e.type == ui::kInterrupted) return false;
  // A note in the status bar gives the skin's name and author back with the
  // next command, or with the first event once its time is up.
  const bool command = e.type == ui::kGadget || e.type == ui::kMenu ||
                       e.type == ui::kFilesDropped || e.type == ui::kClose;
  if (ui::StatusNoteEnds(command)) ShowSkinIdentity();
  // The program's own events go nowhere else.
  if (HandleWatchEvent(e)) return true;
  // The program ends with its main window; the editor's work is asked about
  // first.
  if (e.type == ui::kClose && e.window == ids::kMainWindow && !MayCloseSkinEditor()) return true;
  if (e.type == ui::kFilesDropped) {
    LoadDroppedFiles(ui::DroppedFiles());
    UpdateWatchedFiles();
    return true;
  }
  switch (e.type) {
    case ui::kGadget: HandleGadget(e.item); break;
    case ui::kMenu: DispatchMenuCommand(e.item); break;
    case ui::kMoved: ui::RepaintWindow(ids::kMainWindow); break;
    case ui::kClose: HandleClose(e.window); break;
    default: break;
  }
  const ToolWindowHandlers& tools = TheToolWindowHandlers();
  if (tools.skinEditor && ui::IsWindow(ids::kSkinEditorWindow))
    tools.skinEditor(e.type, e.item, e.item, e.window);
  if (tools.iconTool && ui::IsWindow(ids::kIconToolWindow))
    tools.iconTool(e.type, e.item, e.item, e.window);
  if (tools.skinDatabase && ui::IsWindow(ids::kSkinDatabaseWindow)) tools.skinDatabase(e);
  const modules::ModuleHooks& module = modules::TheModuleHooks();
  if (state::App().ActiveModule.load() >= 1 && module.eventHandler)
    module.eventHandler(e.type, e.item, e.item, e.window);
  UpdateWatchedFiles();  // whatever the event loaded
  return !(e.type == ui::kClose && e.window == ids::kMainWindow);
}

void RunEventLoop() {
  while (HandleEvent(ui::WaitWindowEvent())) {
  }
}

}  // namespace app

#include "modules/skin_module.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "modules/host_api.h"
#include "modules/host_images.h"
#include "modules/module_hooks.h"
#include "modules/module_library.h"
#include "modules/module_text.h"
#include "modules/shell_services.h"
#include "platform/ui.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "state/render_pause.h"

namespace modules {

namespace {

// The two drawing entry points as the render thread calls them.
class Screens final : public screens::ModuleScreens {
 public:
  Screens(const EntryPoints& entry, std::uint64_t activation)
      : entry_(entry), activation_(activation) {}

  int DrawTopScreen(int view, const image::Canvas& target) override {
    return Draw(entry_.DrawTopScreen, view, target);
  }
  int DrawBottomScreen(int view, const image::Canvas& target) override {
    return Draw(entry_.DrawBottomScreen, view, target);
  }
  std::uint64_t Activation() const override { return activation_; }

 private:
  static int Draw(TavrelDrawFn draw, int view, const image::Canvas& target) {
    if (!draw) return 0;
    // A fresh record per call: what the module writes into it is not kept.
    TavrelCanvas canvas{target.pixels, target.width, target.height, target.stride};
    ModuleDrawingScope scope;
    return draw(view, &canvas);
  }

  EntryPoints entry_;
  std::uint64_t activation_;
};

struct SkinModule {
  std::unique_ptr<ModuleLibrary> library;  // the one module library open
  TavrelHostApi api{};
  std::u16string name, version, author;  // the discovery texts, for fields the module leaves
  std::unique_ptr<Screens> screens;
  std::atomic<screens::ModuleScreens*> shown{nullptr};
  std::uint64_t activations = 0;
};

SkinModule& Active() {
  static SkinModule module;
  return module;
}

const EntryPoints* ActiveEntry() {
  SkinModule& m = Active();
  return m.library ? &m.library->Entry() : nullptr;
}

// The calls of the shell that go to the active module's entry points.
template <class Member, class... Args>
void Call(Member member, Args... args) {
  if (const EntryPoints* e = ActiveEntry(); e && e->*member) (e->*member)(args...);
}

// Calls UnloadModule and closes the library (drawing is paused or not
// running, so no drawing call is inside it).
void UnloadAndClose() {
  SkinModule& m = Active();
  if (!m.library) return;
  m.shown.store(nullptr, std::memory_order_release);
  if (m.library->Entry().UnloadModule) m.library->Entry().UnloadModule();
  m.library.reset();
  m.screens.reset();
  FreeAllHostImages();  // their owner is gone
  ModuleWindows().clear();
}

// The menu list BuildToolsMenu fills. Only the list handed out for the call
// in progress takes entries, and where they go is kept here rather than read
// back from the record the module holds.
constexpr std::size_t kMaxMenuEntries = 4096;
TavrelMenuList* currentList = nullptr;
std::vector<MenuEntry>* currentEntries = nullptr;

int32_t TAVREL_CALL AppendMenuEntry(TavrelMenuList* list, int32_t kind, int32_t item,
                                    const TavrelChar* caption) {
  if (!list || list != currentList || !currentEntries) return 0;
  std::vector<MenuEntry>* entries = currentEntries;
  if (entries->size() >= kMaxMenuEntries) return 0;
  entries->push_back({kind, item, FromModuleText(caption)});
  return 1;
}

void BuildModuleMenu(std::vector<MenuEntry>& entries) {
  const EntryPoints* e = ActiveEntry();
  if (!e || !e->BuildToolsMenu) return;
  TavrelMenuList list{AppendMenuEntry, nullptr};
  currentList = &list;
  currentEntries = &entries;
  e->BuildToolsMenu(&list);
  currentList = nullptr;
  currentEntries = nullptr;
}

// The hooks through which the shell reaches the active module.
void InstallHooks() {
  ModuleHooks& h = TheModuleHooks();
  h.modules.clear();
  for (const ModuleEntry& e : TheModuleList())
    h.modules.push_back({e.number, e.name, e.version, e.fileName});
  h.buildToolsMenu = BuildModuleMenu;
  h.switchIntoView = [](int view) { Call(&EntryPoints::SwitchIntoView, view); };
  h.reload = [] { Call(&EntryPoints::Reload); };
  h.newSkin = [] { Call(&EntryPoints::NewSkin); };
  h.loadSkin = [] { Call(&EntryPoints::LoadSkin); };
  h.menuHandler = [](int item) { Call(&EntryPoints::MenuHandler, item); };
  h.eventHandler = [](int event, int item, int item2, int window) {
    if (event == ui::kPointerButton) {
      // The window layer reports a button as its number, negated for a
      // release; a module gets one event number per button and direction.
      const bool primary = item == ui::kPrimaryButton || item == -ui::kPrimaryButton;
      event = item > 0 ? (primary ? TAVREL_EVENT_PRIMARY_DOWN : TAVREL_EVENT_SECONDARY_DOWN)
                       : (primary ? TAVREL_EVENT_PRIMARY_UP : TAVREL_EVENT_SECONDARY_UP);
      item = item2 = 0;
    }
    Call(&EntryPoints::EventHandler, event, item, item2, window);
  };
  h.unload = UnloadAndClose;
  h.activate = ActivateModule;
}

// The line after the message of a refused library: its file name and why
// (the loader's own text names the whole path, which is cut to the name).
std::string RefusalLine(const ModuleEntry& entry, std::string why) {
  if (why.starts_with(entry.path + ": ")) why.erase(0, entry.path.size() + 2);
  return entry.fileName + ": " + (why.empty() ? "cannot be loaded" : why);
}

void SetViewButtonsFromCaptions(const TavrelHostApi& api) {
  for (int i = 0; i < 6; ++i) {
    const std::string caption = FromModuleText(api.viewCaptions[i]);
    ui::SetGadgetText(ids::kFirstViewButton + i, caption);
    ui::DisableGadget(ids::kFirstViewButton + i, caption.empty());
  }
}

}  // namespace

void DiscoverModules(const std::string& folder) {
  TheModuleList() = FindModules(folder);
  for (const ModuleEntry& e : TheModuleList())
    if (!e.refused.empty())
      std::fprintf(stderr, "tavrel: module %s refused: %s\n", e.path.c_str(), e.refused.c_str());
  InstallHooks();
}

void UseModuleFile(const std::string& absolutePath) {
  TheModuleList() = {DescribeModule(1, absolutePath)};
  InstallHooks();
}

void ActivateModule(int number) {
  TheShell().SelectView(1);
  state::PauseRendering();
  const ModuleEntry* entry = nullptr;
  for (const ModuleEntry& e : TheModuleList())
    if (e.number == number) entry = &e;
  if (!entry) {
    state::ResumeRendering();
    return;
  }
  UnloadAndClose();

  SkinModule& m = Active();
  std::string why = entry->refused;
  if (why.empty()) m.library = ModuleLibrary::Open(entry->path, &why);
  if (!m.library) {
    ui::MessageBox("Error", "The Skin Module could not be loaded!\r\n" + RefusalLine(*entry, why),
                   ui::Icon::Error, ui::Buttons::Ok);
    TheShell().ReturnToBuiltInSimulation();
    state::ResumeRendering();
    return;
  }
  const EntryPoints& e = m.library->Entry();
  // What the module does not set: the texts it reported at discovery, empty
  // captions and zero flags.
  m.api = {};
  m.name = ToModuleText(entry->name);
  m.version = ToModuleText(entry->version);
  m.author = ToModuleText(entry->author);
  m.api.moduleName = m.name.c_str();
  m.api.moduleVersion = m.version.c_str();
  m.api.moduleAuthor = m.author.c_str();
  FillHostPart(m.api);
  if (e.InitSkinModule) e.InitSkinModule(&m.api);

  ModuleHooks& hooks = TheModuleHooks();
  hooks.activeName = FromModuleText(m.api.moduleName);
  hooks.activeVersion = FromModuleText(m.api.moduleVersion);
  hooks.activeAuthor = FromModuleText(m.api.moduleAuthor);
  hooks.offersNewSkin = static_cast<int32_t>(m.api.offersNewSkin) != 0;
  hooks.offersLoadSkin = static_cast<int32_t>(m.api.offersLoadSkin) != 0;
  TheShell().RebuildToolsMenuForModule();

  state::App().ActiveModule = number;
  ui::SetMenuChecked(ids::kMenuBuiltInSimulation + number, true);  // the active module
  // Pointer moves and button presses over the main window become events,
  // which reach the module's EventHandler.
  ui::WatchPointer(ids::kMainWindow);
  SetViewButtonsFromCaptions(m.api);
  ui::SetWindowTitle(ids::kMainWindow, "Tavrel - " + hooks.activeName);
  m.screens = std::make_unique<Screens>(e, ++m.activations);
  m.shown.store(m.screens.get(), std::memory_order_release);
  state::ResumeRendering();
}

void AutoActivateModule() {
  for (const ModuleEntry& e : TheModuleList()) {
    if (IsAutoActivatedName(e.fileName)) {
      ActivateModule(e.number);
      return;
    }
  }
}

screens::ModuleScreens* ActiveModuleScreens() {
  return Active().shown.load(std::memory_order_acquire);
}

void UnloadModuleAtExit() {
  SkinModule& m = Active();
  if (!m.library) return;
  m.shown.store(nullptr, std::memory_order_release);
  if (m.library->Entry().UnloadModule) m.library->Entry().UnloadModule();
  m.library->Leak();
  m.library.reset();
}

const TavrelHostApi& TheHostApi() { return Active().api; }

void ResetSkinModules() {
  UnloadAndClose();
  Active().api = {};
  TheModuleList().clear();
  currentList = nullptr;
  currentEntries = nullptr;
}

}  // namespace modules

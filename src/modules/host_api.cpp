#include "modules/host_api.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "modules/host_images.h"
#include "modules/module_library.h"
#include "modules/module_text.h"
#include "modules/shell_services.h"
#include "skin/colour_text.h"
#include "skin/skin.h"
#include "skin/skin_loading.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "state/render_pause.h"

namespace modules {

namespace {

constexpr char16_t kHostVersion[] = u"1.7";
constexpr std::int32_t kOutside = -1;

// One flag per thread, so a drawing call on a worker does not block calls that the main thread
// makes meanwhile.
thread_local bool insideDrawing = false;
// Not owned, and null until SetHostPointerSource is called. Its release store pairs with the
// acquire load in Pointer, so a thread that sees the presenter also sees what was written to it
// before.
std::atomic<ui::FramePresenter*> pointerSource{nullptr};

// Functions that belong to the main thread do nothing inside a drawing call.
bool MainThreadCallAllowed() { return !insideDrawing; }

ui::PointerState Pointer() {
  // Loaded once, so the null test and the call use the same presenter even if another thread swaps
  // it in between.
  ui::FramePresenter* presenter = pointerSource.load(std::memory_order_acquire);
  return presenter ? presenter->Pointer() : ui::PointerState{};
}

// The pointer in the main window's client area, -1 outside it. The preview
// reports it relative to the top screen at (10, 10).
std::int32_t ClientX() {
  const ui::PointerState p = Pointer();
  return p.x ? *p.x + 10 : kOutside;
}
std::int32_t ClientY() {
  const ui::PointerState p = Pointer();
  return p.y ? *p.y + 10 : kOutside;
}

bool ValidView(std::int32_t view) { return view >= 1 && view <= 6; }

// ---- The host functions, in table order -------------------------------------------

int32_t TAVREL_CALL PauseRendering() {
  // The qualifier is needed: a bare PauseRendering() would call this function again without end.
  if (MainThreadCallAllowed()) state::PauseRendering();
  return 0;
}

int32_t TAVREL_CALL ResumeRendering() {
  if (MainThreadCallAllowed()) state::ResumeRendering();
  return 0;
}

int32_t TAVREL_CALL GrabScreens() {
  if (!MainThreadCallAllowed()) return 0;
  // The picture is taken of the view selected at this moment. An empty capture gives 0, the same
  // answer as a call made while drawing.
  const image::Image frame = TheShell().CaptureView(state::App().CurrentView.load());
  if (frame.Empty()) return 0;
  return AddHostImage(HostImageAtDepth(frame, 24));
}

int32_t TAVREL_CALL SetSkinInfo(const TavrelChar* name, const TavrelChar* version,
                                const TavrelChar* author) {
  if (!MainThreadCallAllowed()) return 0;
  skin::Skin& s = skin::TheSkin();
  // All three texts are replaced on each call, so a module that changes one has to pass the other
  // two again.
  s.name = FromModuleText(name);
  s.version = FromModuleText(version);
  s.author = FromModuleText(author);
  return 0;
}

// Taking off 10 undoes the offset from ClientX, so 0 in the preview gives 0 here. Outside, -1
// becomes -11, not -1.
int32_t TAVREL_CALL TopScreenMouseX() { return ClientX() - 10; }
int32_t TAVREL_CALL TopScreenMouseY() { return ClientY() - 10; }
int32_t TAVREL_CALL BottomScreenMouseX() { return ClientX() - 10; }
// The bottom screen starts 200 rows below the top one: preview y 200 is client y 210 and gives 0,
// while preview y 150 gives -50. Outside the result is -211.
int32_t TAVREL_CALL BottomScreenMouseY() { return ClientY() - 210; }

int32_t TAVREL_CALL MouseButtons() {
  // Both buttons come from one snapshot, so the bits belong to the same moment.
  const ui::PointerState p = Pointer();
  return (p.primary ? TAVREL_BUTTON_PRIMARY : 0) | (p.secondary ? TAVREL_BUTTON_SECONDARY : 0);
}

// The colour picker, modal. The module's colour variable follows the
// dialog's colour while it is open, each colour stored atomically (a module
// may read the variable while it draws).
int32_t TAVREL_CALL PickColour(int32_t window, int32_t startColour, int32_t* colour) {
  using ColourRef = std::atomic_ref<skin::Colour>;
  static_assert(ColourRef::is_always_lock_free);
  const int32_t start = startColour & 0xFFFFFF;
  if (!MainThreadCallAllowed()) return start;
  if (colour && reinterpret_cast<std::uintptr_t>(colour) % ColourRef::required_alignment == 0)
    return TheShell().PickColour(window, start, [colour](skin::Colour c) {
      ColourRef(*colour).store(c, std::memory_order_relaxed);
    });
  // A variable that is not aligned gets the start and the final colour.
  if (colour) std::memcpy(colour, &start, sizeof start);
  const int32_t result = TheShell().PickColour(window, start, {});
  if (colour) std::memcpy(colour, &result, sizeof result);
  return result;
}

int32_t TAVREL_CALL SelectView(int32_t view) {
  if (MainThreadCallAllowed() && ValidView(view)) TheShell().SelectView(view);
  return 0;
}

int32_t TAVREL_CALL ColourFromHex(const TavrelChar* text) {
  return skin::ColourFromHex(FromModuleText(text));
}

TavrelChar* TAVREL_CALL ColourToHex(int32_t colour) {
  const std::u16string text = ToModuleText(skin::ColourToHex(colour & 0xFFFFFF));
  // Handed to the module, which releases it with free().
  auto* block = static_cast<TavrelChar*>(std::malloc((text.size() + 1) * sizeof(TavrelChar)));
  // The block must come from malloc because memory from new[] may not be passed to free(). A
  // module has to expect null when memory runs out.
  if (!block) return nullptr;
  std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(TavrelChar));
  return block;
}

int32_t TAVREL_CALL IsImage24Bit(const TavrelChar* path) {
  const std::string p = FromModuleText(path);
  return !p.empty() && skin::IsImage24Bit(p) ? 1 : 0;
}

int32_t TAVREL_CALL ConvertImageTo24Bit(const TavrelChar* path) {
  const std::string p = FromModuleText(path);
  if (!p.empty()) skin::ConvertImageTo24Bit(p);
  return 0;
}

int32_t TAVREL_CALL DisableToolsItem(int32_t item) {
  if (MainThreadCallAllowed()) ui::SetMenuEnabled(item, false);
  return 0;
}

int32_t TAVREL_CALL EnableToolsItem(int32_t item) {
  if (MainThreadCallAllowed()) ui::SetMenuEnabled(item, true);
  return 0;
}

int32_t TAVREL_CALL SetViewButton(int32_t view, const TavrelChar* caption) {
  if (!MainThreadCallAllowed() || !ValidView(view)) return 0;
  const std::string text = FromModuleText(caption);
  // View 1 maps to kFirstViewButton and view 6 to the fifth number after it; the ValidView test
  // above keeps other gadgets out of reach.
  const int button = ids::kFirstViewButton - 1 + view;
  ui::SetGadgetText(button, text);
  // An empty caption also disables the button, and a later call with text enables it again.
  ui::DisableGadget(button, text.empty());
  return 0;
}

int32_t TAVREL_CALL DrawTransparentBitmapFn(TavrelCanvas* target, int32_t image, int32_t x,
                                            int32_t y, int32_t transparentColour) {
  if (!target) return 0;
  // An unknown image number draws nothing. There is no thread check, so this works inside a
  // drawing call.
  const auto found = FindHostImage(image);
  if (found) DrawTransparentBitmap(*target, *found, x, y, transparentColour);
  return 0;
}

int32_t TAVREL_CALL LoadImage32(const TavrelChar* path) {
  return LoadHostImage(FromModuleText(path), 32);
}
int32_t TAVREL_CALL LoadImage24(const TavrelChar* path) {
  return LoadHostImage(FromModuleText(path), 24);
}
int32_t TAVREL_CALL LoadImage16(const TavrelChar* path) {
  return LoadHostImage(FromModuleText(path), 16);
}
int32_t TAVREL_CALL LoadImage8(const TavrelChar* path) {
  return LoadHostImage(FromModuleText(path), 8);
}

int32_t TAVREL_CALL FreeImage(int32_t image) {
  FreeHostImage(image);
  return 0;
}

int32_t TAVREL_CALL GetHostInfo(int32_t kind, TavrelTextBuffer* text) {
  std::u16string info;
  switch (kind) {
    case TAVREL_INFO_HOST_VERSION: info = kHostVersion; break;
    case TAVREL_INFO_ACTIVE_MODULE:
      info = ToModuleText(std::to_string(state::App().ActiveModule.load()));
      break;
    case TAVREL_INFO_CURRENT_VIEW:
      info = ToModuleText(std::to_string(state::App().CurrentView.load()));
      break;
    case TAVREL_INFO_INTERFACE: info = ToModuleText(InterfaceVersionText()); break;
    default: break;
  }
  // The capacity counts the closing zero. With "1.7", a capacity of 4 holds it all, while 3 stores
  // "1." and the zero. Testing for at least 1 first keeps the subtraction from wrapping to a huge
  // size.
  if (text && text->chars && text->capacity >= 1) {
    const std::size_t n =
        std::min<std::size_t>(info.size(), static_cast<std::size_t>(text->capacity) - 1);
    std::memcpy(text->chars, info.data(), n * sizeof(TavrelChar));
    text->chars[n] = 0;
  }
  // The full length, even when the text was cut or no buffer was given, so a module can ask for
  // the size first. An unknown kind gives 0.
  return static_cast<int32_t>(info.size());
}

// A window number that the program uses itself (state/object_ids.h), or
// that names a gadget or a window the module did not open: a module window
// there would take the number from its holder.
bool TakenByHost(int32_t window) {
  if (window <= 0 || ModuleWindows().count(window)) return window <= 0;
  // 2000..2099 is the program's block, used or not.
  if ((window >= ids::kMainWindow && window <= ids::kMainWindow + 99) ||
      ids::IsProgramWindowOrGadget(window))
    return true;
  return ui::IsWindow(window) || ui::IsGadget(window);
}

intptr_t TAVREL_CALL OpenModuleWindow(int32_t window, int32_t x, int32_t y, int32_t width,
                                      int32_t height, const TavrelChar* title, int32_t flags,
                                      intptr_t parent) {
  constexpr int32_t kMaxSide = 8192;
  constexpr unsigned kKnownFlags = ui::kWindowTitleBar | ui::kWindowSystemMenu |
                                   ui::kWindowMinimiseBox | ui::kWindowCentred |
                                   ui::kWindowCentredOnParent | ui::kWindowBorderlessPopup;
  if (!MainThreadCallAllowed() || TakenByHost(window)) return 0;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
  // The range is tested before the cast, since a 64-bit value such as 0x100000001 would otherwise
  // shrink to 1 and name another window. An unusable parent becomes 0 and the window still opens.
  const int parentWindow =
      parent > 0 && parent <= INT32_MAX && ui::IsWindow(static_cast<int>(parent))
          ? static_cast<int>(parent)
          : 0;
  if (!ui::OpenWindow(window, {x, y, width, height}, FromModuleText(title),
                      static_cast<unsigned>(flags) & kKnownFlags, parentWindow))
    return 0;
  ModuleWindows().insert(window);
  const std::uintptr_t container = ui::AddContainer(window);
  // Without a container the module has nothing to put its content in, so the window and its record
  // are both undone.
  if (container == 0) {
    ui::CloseWindow(window);
    ModuleWindows().erase(window);
    return 0;
  }
  // This is the container's handle; CloseModuleWindow and the parent argument take the window
  // number instead.
  return static_cast<intptr_t>(container);
}

int32_t TAVREL_CALL CloseModuleWindow(int32_t window) {
  if (!MainThreadCallAllowed() || !ModuleWindows().count(window)) return 0;
  ui::CloseWindow(window);
  ModuleWindows().erase(window);
  return 0;
}

int32_t TAVREL_CALL IsModuleWindow(int32_t window) {
  if (!MainThreadCallAllowed()) return 0;
  // Asks the window layer, not ModuleWindows, so the program's own open windows also give 1.
  return ui::IsWindow(window) ? 1 : 0;
}

int32_t TAVREL_CALL SetStatusTexts(const TavrelChar* first, const TavrelChar* second) {
  if (!MainThreadCallAllowed()) return 0;
  ui::SetStatusText(ids::kStatusBar, 0, FromModuleText(first));
  ui::SetStatusText(ids::kStatusBar, 1, FromModuleText(second));
  return 0;
}

}  // namespace

// Sets only the members listed here and leaves the rest of the table as it was. A new host
// function needs its line here, or its slot keeps the caller's value.
void FillHostPart(TavrelHostApi& api) {
  api.hostVersion = kHostVersion;
  api.PauseRendering = PauseRendering;
  api.ResumeRendering = ResumeRendering;
  api.GrabScreens = GrabScreens;
  api.SetSkinInfo = SetSkinInfo;
  api.TopScreenMouseX = TopScreenMouseX;
  api.TopScreenMouseY = TopScreenMouseY;
  api.BottomScreenMouseX = BottomScreenMouseX;
  api.BottomScreenMouseY = BottomScreenMouseY;
  api.MouseButtons = MouseButtons;
  api.PickColour = PickColour;
  api.SelectView = SelectView;
  api.ColourFromHex = ColourFromHex;
  api.ColourToHex = ColourToHex;
  api.IsImage24Bit = IsImage24Bit;
  api.ConvertImageTo24Bit = ConvertImageTo24Bit;
  api.DisableToolsItem = DisableToolsItem;
  api.EnableToolsItem = EnableToolsItem;
  api.SetViewButton = SetViewButton;
  api.DrawTransparentBitmap = DrawTransparentBitmapFn;
  api.LoadImage32 = LoadImage32;
  api.LoadImage24 = LoadImage24;
  api.LoadImage16 = LoadImage16;
  api.LoadImage8 = LoadImage8;
  api.FreeImage = FreeImage;
  api.GetHostInfo = GetHostInfo;
  api.OpenModuleWindow = OpenModuleWindow;
  api.CloseModuleWindow = CloseModuleWindow;
  api.IsModuleWindow = IsModuleWindow;
  api.SetStatusTexts = SetStatusTexts;
}

void SetHostPointerSource(ui::FramePresenter* presenter) {
  pointerSource.store(presenter, std::memory_order_release);
}

// The flag is no counter, so scopes must not nest on a thread: the inner one's end would allow
// main-thread calls again. Each scope must end on the thread that began it.
ModuleDrawingScope::ModuleDrawingScope() { insideDrawing = true; }
ModuleDrawingScope::~ModuleDrawingScope() { insideDrawing = false; }

// The set has no lock; the functions here reach it only after MainThreadCallAllowed.
std::set<int>& ModuleWindows() {
  static std::set<int> windows;
  return windows;
}

}  // namespace modules

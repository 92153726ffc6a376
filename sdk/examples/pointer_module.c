/*
 * pi_pointer - draws both screens from the pointer position.
 *
 * The top screen shows a cross-hair where the pointer is, the bottom screen
 * a square under it that fills while the primary button is held. The Tools
 * menu gets a "Pointer Colours" submenu (items 1000..1002) and an item that
 * writes the pointer position into the status bar (1500); item 1003 opens a
 * window of the module's own, which its close box closes again.
 */
#include "tavrel_module.h"

static TavrelHostApi* host;
enum { kPointerWindow = 5100 };
static TavrelChar name[32], version[16], author[32];
static TavrelChar captions[6][16];
/* The colour the drawing uses. The menu handler (main thread) changes it
 * between PauseRendering and ResumeRendering, so the drawing functions
 * (render thread) never see it change under them. */
static uint32_t ink = 0xFF4000u;

static void Fill(TavrelCanvas* c, int x0, int y0, int x1, int y1, uint32_t pixel) {
  int x, y;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > c->width) x1 = c->width;
  if (y1 > c->height) y1 = c->height;
  /* Through locals: a store into the pixels could otherwise alias the
   * canvas record, and the compiler would reload it for every pixel. */
  for (y = y0; y < y1; ++y) {
    uint32_t* row = c->pixels + y * c->stride;
    for (x = x0; x < x1; ++x) row[x] = pixel;
  }
}

static void Texts(void) {
  static const char* const viewNames[6] = {"Pointer", "Grid",    "Files",
                                           "Cheats",  "Options", "Active"};
  int i;
  TavrelTextFromUtf8(name, 32, "Pointer Demo");
  TavrelTextFromUtf8(version, 16, "1.0");
  TavrelTextFromUtf8(author, 32, "Tavrel SDK");
  for (i = 0; i < 6; ++i) TavrelTextFromUtf8(captions[i], 16, viewNames[i]);
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiVersion(void) {
  return TAVREL_MODULE_API_VERSION;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SkinModuleInfo(TavrelHostApi* api) {
  Texts();
  api->moduleName = name;
  api->moduleVersion = version;
  api->moduleAuthor = author;
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL InitSkinModule(TavrelHostApi* api) {
  int i;
  host = api;
  Texts();
  api->moduleName = name;
  api->moduleVersion = version;
  api->moduleAuthor = author;
  for (i = 0; i < 6; ++i) api->viewCaptions[i] = captions[i];
  api->offersNewSkin = 0;
  api->offersLoadSkin = 1;
  return 0;
}

static int32_t Add(TavrelMenuList* list, int32_t kind, int32_t item, const char* caption) {
  TavrelChar text[64];
  TavrelTextFromUtf8(text, 64, caption);
  return list->Append(list, kind, item, text);
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL BuildToolsMenu(TavrelMenuList* list) {
  Add(list, TAVREL_MENU_OPEN_SUBMENU, 0, "Pointer Colours");
  Add(list, TAVREL_MENU_ITEM, 1000, "Orange");
  Add(list, TAVREL_MENU_ITEM, 1001, "Green");
  Add(list, TAVREL_MENU_ITEM, 1002, "Blue");
  Add(list, TAVREL_MENU_CLOSE_SUBMENU, 0, "");
  Add(list, TAVREL_MENU_SEPARATOR, 0, "");
  Add(list, TAVREL_MENU_ITEM, 1003, "Open Pointer Window");
  Add(list, TAVREL_MENU_ITEM, 1500, "Show Pointer Position");
  return 0;
}

static void Status(const char* first, const char* second) {
  TavrelChar a[64], b[64];
  TavrelTextFromUtf8(a, 64, first);
  TavrelTextFromUtf8(b, 64, second);
  host->SetStatusTexts(a, b);
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL MenuHandler(int32_t item) {
  static const uint32_t colours[3] = {0xFF4000u, 0x00B040u, 0x2060FFu};
  if (item >= 1000 && item <= 1002) {
    host->PauseRendering();
    ink = colours[item - 1000];
    host->ResumeRendering();
  } else if (item == 1003) {
    /* A window of the module's own: 1 title bar + 2 system menu + 16
     * centred on the main window. Its close box arrives in EventHandler. The
     * returned native id is a container where a toolkit of the module's
     * choice could put its own controls. */
    TavrelChar title[32];
    TavrelTextFromUtf8(title, 32, "Pointer Window");
    if (!host->IsModuleWindow(kPointerWindow))
      host->OpenModuleWindow(kPointerWindow, 0, 0, 240, 120, title, 1 | 2 | 16, 2000);
  } else if (item == 1500) {
    TavrelTextBuffer buffer;
    TavrelChar view[8];
    char text[40];
    int x = host->TopScreenMouseX(), y = host->TopScreenMouseY(), n = 0, i;
    buffer.chars = view;
    buffer.capacity = 8;
    host->GetHostInfo(TAVREL_INFO_CURRENT_VIEW, &buffer);
    /* "x,y view N" without the C library's formatting. */
    {
      int values[2];
      values[0] = x;
      values[1] = y;
      for (i = 0; i < 2; ++i) {
        char digits[12];
        int d = 0, v = values[i];
        if (v < 0) text[n++] = '-', v = -v;
        do digits[d++] = (char)('0' + v % 10), v /= 10;
        while (v > 0);
        while (d > 0) text[n++] = digits[--d];
        if (i == 0) text[n++] = ',';
      }
      text[n++] = ' ';
      text[n++] = 'v';
      text[n++] = (char)view[0];
      text[n] = 0;
    }
    Status("Pointer", text);
  }
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL EventHandler(int32_t event, int32_t gadget,
                                                      int32_t menuItem, int32_t window) {
  (void)gadget;
  (void)menuItem;
  if (event == 16 && window == kPointerWindow) host->CloseModuleWindow(kPointerWindow);
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL LoadSkin(void) {
  Status("Pointer Demo", "has no skins to load");
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawTopScreen(int32_t view, TavrelCanvas* target) {
  const int x = host->TopScreenMouseX(), y = host->TopScreenMouseY();
  Fill(target, 0, 0, target->width, target->height, 0x101828u + (uint32_t)view * 0x080808u);
  Fill(target, x, 0, x + 1, target->height, ink);
  Fill(target, 0, y, target->width, y + 1, ink);
  return 1;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawBottomScreen(int32_t view, TavrelCanvas* target) {
  const int x = host->BottomScreenMouseX(), y = host->BottomScreenMouseY();
  const int held = (host->MouseButtons() & TAVREL_BUTTON_PRIMARY) != 0;
  (void)view;
  Fill(target, 0, 0, target->width, target->height, 0xF0F0F0u);
  Fill(target, x - 8, y - 8, x + 9, y + 9, ink);
  if (!held) Fill(target, x - 6, y - 6, x + 7, y + 7, 0xF0F0F0u);
  return 1;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL UnloadModule(void) {
  /* The host leaves a module's windows open; this module closes its own. */
  if (host) host->CloseModuleWindow(kPointerWindow);
  host = 0;
  return 0;
}

/*
 * A test module that hands the host everything a careless module might:
 * overlong texts, null texts, lone surrogates and control characters, empty
 * and blank captions, flags with only high bits set, unbalanced submenus,
 * unknown entry kinds and more menu entries than the host takes, and pixels
 * with the top byte set.
 */
#include "tavrel_module.h"

static TavrelChar longName[3000];
static TavrelChar longCaption[2000];
static const TavrelChar badAuthor[] = {0xD800, 'x', 0xDC00, 0x0001, 0};
static const TavrelChar crlf[] = {'\r', '\n', 0};
static const TavrelChar blank[] = {' ', 0};
static const TavrelChar lone[] = {0xDFFF, 0};
static const TavrelChar six[] = {'S', 'i', 'x', 0};

static void Fill(TavrelChar* text, int n, TavrelChar c) {
  int i;
  for (i = 0; i < n - 1; ++i) text[i] = c;
  text[n - 1] = 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiVersion(void) {
  return TAVREL_MODULE_API_VERSION;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SkinModuleInfo(TavrelHostApi* api) {
  Fill(longName, 3000, 'N');
  api->moduleName = longName;
  api->moduleVersion = 0;
  api->moduleAuthor = badAuthor;
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL InitSkinModule(TavrelHostApi* api) {
  SkinModuleInfo(api);
  Fill(longCaption, 2000, 'C');
  api->viewCaptions[0] = 0;
  api->viewCaptions[1] = longCaption;
  api->viewCaptions[2] = crlf;
  api->viewCaptions[3] = blank;
  api->viewCaptions[4] = lone;
  api->viewCaptions[5] = six;
  /* Only bits above the 32-bit flag value: no "New Skin". */
  api->offersNewSkin = sizeof(intptr_t) > 4 ? (intptr_t)((uint64_t)1 << 32) : 0;
  api->offersLoadSkin = -1;
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL BuildToolsMenu(TavrelMenuList* list) {
  int i;
  list->Append(list, TAVREL_MENU_CLOSE_SUBMENU, 0, 0);
  list->Append(list, 99, 1000, blank);
  list->Append(list, 0, 1000, blank);
  list->Append(list, TAVREL_MENU_ITEM, 999, six);
  list->Append(list, TAVREL_MENU_ITEM, 1501, six);
  list->Append(list, TAVREL_MENU_OPEN_SUBMENU, 0, longCaption);
  list->Append(list, TAVREL_MENU_ITEM, 1000, 0);
  for (i = 0; i < 5000; ++i) list->Append(list, TAVREL_MENU_ITEM, 1001, lone);
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawTopScreen(int32_t view, TavrelCanvas* target) {
  int x, y;
  (void)view;
  for (y = 0; y < target->height; ++y)
    for (x = 0; x < target->width; ++x) target->pixels[y * target->stride + x] = 0xFF123456u;
  target->pixels = 0; /* the host must not rely on the record it handed over */
  return 1;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawBottomScreen(int32_t view, TavrelCanvas* target) {
  (void)view;
  target->pixels[0] = 0x00ABCDEFu;
  return 7;
}

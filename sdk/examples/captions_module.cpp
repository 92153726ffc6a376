// pia_captions - activated at start-up (its name begins with "pia_"). It
// uses three view buttons and leaves the captions of the other three empty,
// which disables them, and offers "New Skin" and "Load Skin". Written in
// C++ to show that the header serves both languages.
#include "tavrel_module.h"

namespace {

TavrelHostApi* host = nullptr;
int shownView = 1;  // read by the drawing functions; written between pauses

constexpr uint32_t kViewColours[7] = {0x000000, 0x3050A0, 0x30A050, 0xA05030,
                                      0x000000, 0x000000, 0x000000};

int32_t Fill(TavrelCanvas* c, uint32_t pixel) {
  for (int y = 0; y < c->height; ++y) {
    uint32_t* row = c->pixels + y * c->stride;
    for (int x = 0; x < c->width; ++x) row[x] = pixel;
  }
  return 1;
}

void Status(const char16_t* second) { host->SetStatusTexts(u"Captions Demo", second); }

}  // namespace

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiVersion(void) {
  return TAVREL_MODULE_API_VERSION;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SkinModuleInfo(TavrelHostApi* api) {
  api->moduleName = u"Captions Demo";
  api->moduleVersion = u"2.1";
  api->moduleAuthor = u"Tavrel SDK";
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL InitSkinModule(TavrelHostApi* api) {
  host = api;
  SkinModuleInfo(api);
  api->viewCaptions[0] = u"Blue";
  api->viewCaptions[1] = u"Green";
  api->viewCaptions[2] = u"Red";
  api->viewCaptions[3] = u"";
  api->viewCaptions[4] = nullptr;
  api->viewCaptions[5] = u"";
  api->offersNewSkin = 1;
  api->offersLoadSkin = 1;
  shownView = 1;
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL BuildToolsMenu(TavrelMenuList* list) {
  list->Append(list, TAVREL_MENU_ITEM, 1200, u"About Captions Demo");
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL MenuHandler(int32_t item) {
  if (item == 1200) Status(u"draws one colour per view");
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL NewSkin(void) {
  Status(u"New Skin");
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL LoadSkin(void) {
  Status(u"Load Skin");
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL Reload(void) {
  Status(u"Reload");
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SwitchIntoView(int32_t view) {
  host->PauseRendering();
  shownView = view >= 1 && view <= 3 ? view : 1;
  host->ResumeRendering();
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawTopScreen(int32_t, TavrelCanvas* target) {
  return Fill(target, kViewColours[shownView]);
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawBottomScreen(int32_t, TavrelCanvas* target) {
  return Fill(target, kViewColours[shownView] ^ 0xFFFFFF);
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL EventHandler(int32_t, int32_t, int32_t, int32_t) {
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL UnloadModule(void) {
  host = nullptr;
  return 0;
}

/*
 * pi_wrong_version - built for a newer major interface than the host's.
 * Tavrel refuses it: the menu lists it by its file name and choosing it
 * shows "The Skin Module could not be loaded!" with the reason ("built for
 * module interface 2"). None of its other entry points is ever called.
 */
#include "tavrel_module.h"

static TavrelChar name[16];

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiVersion(void) {
  return TAVREL_MODULE_API_VERSION + 1;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SkinModuleInfo(TavrelHostApi* api) {
  TavrelTextFromUtf8(name, 16, "Wrong Version");
  api->moduleName = name;
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL InitSkinModule(TavrelHostApi* api) {
  api->SetStatusTexts(0, 0);
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawTopScreen(int32_t view, TavrelCanvas* target) {
  (void)view;
  target->pixels[0] = 0;
  return 1;
}

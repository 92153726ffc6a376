/*
 * pi_top_only - draws the top screen and declines the bottom one:
 * DrawBottomScreen returns 0, so the bottom screen stays white.
 */
#include "tavrel_module.h"

static TavrelChar name[16], version[8];

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiVersion(void) {
  return TAVREL_MODULE_API_VERSION;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SkinModuleInfo(TavrelHostApi* api) {
  TavrelTextFromUtf8(name, 16, "Top Only");
  TavrelTextFromUtf8(version, 8, "0.3");
  api->moduleName = name;
  api->moduleVersion = version;
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL InitSkinModule(TavrelHostApi* api) {
  static TavrelChar caption[16];
  int i;
  SkinModuleInfo(api);
  TavrelTextFromUtf8(caption, 16, "Top");
  for (i = 0; i < 6; ++i) api->viewCaptions[i] = caption;
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawTopScreen(int32_t view, TavrelCanvas* target) {
  int x, y;
  (void)view;
  for (y = 0; y < target->height; ++y) {
    uint32_t* row = target->pixels + y * target->stride;
    for (x = 0; x < target->width; ++x) row[x] = 0x203040u;
  }
  return 1;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawBottomScreen(int32_t view, TavrelCanvas* target) {
  int x;
  (void)view;
  /* Drawn, but not shown: the result says "nothing for this screen". */
  for (x = 0; x < target->width; ++x) target->pixels[x] = 0xFF0000u;
  return 0;
}

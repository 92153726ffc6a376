/*
 * pi_minimal - the least a module needs: the version check, its name, and
 * one drawing function. Every other entry point is left out; Tavrel never
 * calls an entry point a library does not export, and a missing
 * DrawBottomScreen leaves the bottom screen white.
 */
#include "tavrel_module.h"

static TavrelChar name[16];

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiVersion(void) {
  return TAVREL_MODULE_API_VERSION;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SkinModuleInfo(TavrelHostApi* api) {
  TavrelTextFromUtf8(name, 16, "Minimal");
  api->moduleName = name;
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawTopScreen(int32_t view, TavrelCanvas* target) {
  int x, y;
  for (y = 0; y < target->height; ++y)
    for (x = 0; x < target->width; ++x)
      target->pixels[y * target->stride + x] =
          ((x ^ y) & 16) ? 0x404040u : 0xC0C0C0u + (uint32_t)view;
  return 1;
}

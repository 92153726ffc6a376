/* The small module of sdk/README.md, as written there: its name and one
 * drawing function. */
/* clang-format off */
#include "tavrel_module.h"
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiVersion(void) { return TAVREL_MODULE_API_VERSION; }
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SkinModuleInfo(TavrelHostApi* api) {
  static TavrelChar name[16];  /* the name in the Tools > Skin Module menu */
  TavrelTextFromUtf8(name, 16, "My Module");
  api->moduleName = name;
  return 0;
}
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawTopScreen(int32_t view, TavrelCanvas* c) {
  for (int32_t y = 0; y < c->height; ++y) for (int32_t x = 0; x < c->width; ++x)
    c->pixels[y * c->stride + x] = 0x204080u + (uint32_t)view;
  return 1;  /* 0 = leave this screen white */
}
/* clang-format on */

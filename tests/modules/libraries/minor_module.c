/*
 * A test module that needs minor NEEDED_MINOR of the interface (the build
 * makes one for an older minor and one for a minor newer than the host's).
 * At activation it writes the host's minor, as TavrelHostMinor reads it,
 * into the second status field.
 */
#include "tavrel_module.h"

static TavrelChar name[32];

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiVersion(void) {
  return TAVREL_MODULE_API_VERSION;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiMinor(void) { return NEEDED_MINOR; }

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SkinModuleInfo(TavrelHostApi* api) {
  TavrelTextFromUtf8(name, 32, "Needs Minor");
  api->moduleName = name;
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL InitSkinModule(TavrelHostApi* api) {
  TavrelChar text[32];
  char digits[16] = "host minor ";
  int32_t minor = TavrelHostMinor(api);
  digits[11] = (char)('0' + minor % 10);
  digits[12] = 0;
  SkinModuleInfo(api);
  TavrelTextFromUtf8(text, 32, digits);
  api->SetStatusTexts(0, text);
  return 0;
}

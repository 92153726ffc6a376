/*
 * A test module that writes every main-thread entry point call it receives
 * into the second status field, with the host state it saw at the time:
 * the active module number (a=) and the current view (v=).
 */
#include "tavrel_module.h"

static TavrelHostApi* host;
static TavrelChar version[8];
static TavrelChar trace[TAVREL_MAX_TEXT];
static int32_t used;

static void Append(const char* text) {
  used += TavrelTextFromUtf8(trace + used, TAVREL_MAX_TEXT - used, text);
}

static void AppendInfo(const char* key, int32_t kind) {
  TavrelChar value[16];
  TavrelTextBuffer buffer;
  int i;
  buffer.chars = value;
  buffer.capacity = 16;
  host->GetHostInfo(kind, &buffer);
  Append(key);
  for (i = 0; value[i] && used < TAVREL_MAX_TEXT - 1; ++i) trace[used++] = value[i];
  trace[used] = 0;
}

static void Record(const char* call, int32_t withState) {
  Append(call);
  if (withState) {
    AppendInfo("(a=", TAVREL_INFO_ACTIVE_MODULE);
    AppendInfo(",v=", TAVREL_INFO_CURRENT_VIEW);
    Append(")");
  }
  Append(";");
  host->SetStatusTexts(0, trace);
}

static void Number(char* out, int32_t v) {
  char digits[12];
  int d = 0, n = 0;
  if (v < 0) out[n++] = '-', v = -v;
  do digits[d++] = (char)('0' + v % 10), v /= 10;
  while (v > 0);
  while (d > 0) out[n++] = digits[--d];
  out[n] = 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiVersion(void) {
  return TAVREL_MODULE_API_VERSION;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SkinModuleInfo(TavrelHostApi* api) {
  static TavrelChar name[16];
  TavrelTextFromUtf8(name, 16, "Recorder");
  api->moduleName = name;
  /* The host's version as this module's: shows what the discovery table held. */
  api->moduleVersion = api->hostVersion;
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL InitSkinModule(TavrelHostApi* api) {
  int i;
  host = api;
  for (i = 0; i < 7 && api->hostVersion && api->hostVersion[i]; ++i)
    version[i] = api->hostVersion[i];
  version[i] = 0;
  SkinModuleInfo(api);
  api->moduleVersion = version;
  Record("Init", 1);
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL BuildToolsMenu(TavrelMenuList* list) {
  (void)list;
  Record("Menu", 1);
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL NewSkin(void) {
  Record("NewSkin", 0);
  return 0;
}
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL LoadSkin(void) {
  Record("LoadSkin", 0);
  return 0;
}
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL Reload(void) {
  Record("Reload", 0);
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL MenuHandler(int32_t item) {
  char text[24] = "Handler ";
  Number(text + 8, item);
  Record(text, 0);
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SwitchIntoView(int32_t view) {
  (void)view;
  Record("Switch", 1);
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL EventHandler(int32_t event, int32_t gadget,
                                                      int32_t menuItem, int32_t window) {
  char text[64] = "Event ";
  int n = 6;
  Number(text + n, event);
  while (text[n]) ++n;
  text[n++] = ' ';
  Number(text + n, gadget);
  while (text[n]) ++n;
  text[n++] = ' ';
  Number(text + n, menuItem);
  while (text[n]) ++n;
  text[n++] = ' ';
  Number(text + n, window);
  Record(text, 0);
  return 0;
}

TAVREL_MODULE_EXPORT int32_t TAVREL_CALL UnloadModule(void) {
  Record("Unload", 1);
  /* The host may overwrite the status bar once the module is gone; a window
   * of the module's own stays open and keeps the trace in its title. */
  host->OpenModuleWindow(6000, 0, 0, 10, 10, trace, 0, 0);
  used = 0;
  trace[0] = 0;
  return 0;
}

/*
 * tavrel_module.h - the interface between Tavrel and a skin module.
 *
 * A skin module is a shared library that takes over the two simulated
 * screens of Tavrel: while it is active it draws both 256 x 192 screens,
 * decides the captions of the six view buttons, adds its own entries to the
 * Tools menu and sees every window event of the program. This header is all
 * a module needs; it is plain C (C99 or later) and also compiles as C++.
 *
 * FINDING AND NAMING
 *   Tavrel looks for modules in its own program folder only, once at start.
 *   A module's file name begins with "pi_" (listed in the "Skin Module"
 *   submenu) or "pia_" (listed, and the first such library is activated at
 *   start-up); the prefix is case-sensitive. The file ends in the platform's
 *   shared-library suffix (".so" on Linux, ".dll" on Windows, ".dylib" on
 *   macOS). Libraries are opened by their full path, never through a search
 *   path.
 *
 * VERSIONS
 *   The interface has a major and a minor version. A host of a minor offers
 *   everything of the minors before it, so a module keeps working in every
 *   newer host of its major; a new major breaks modules on purpose and is
 *   rare. New host functions are only ever appended at the end of
 *   TavrelHostApi (each with the minor that brought it); the slots before
 *   never move or change size.
 *
 *   Every module exports TavrelModuleApiVersion() returning
 *   TAVREL_MODULE_API_VERSION (the major). A module may also export
 *   TavrelModuleApiMinor() returning the oldest minor it works with (a
 *   library without it needs minor 0). Tavrel asks both before anything
 *   else and refuses a library without the major function, for another
 *   major, or needing a newer minor than the host's: such a library counts
 *   as one that cannot be loaded (its file name in the menu; "The Skin
 *   Module could not be loaded!" and the reason when the user chooses it).
 *
 *   A module that can also make do with an older host returns that older
 *   minor and asks the host's minor at run time with TavrelHostMinor(api)
 *   before it calls a newer function. Hosts of minor 0 do not check
 *   TavrelModuleApiMinor; TavrelHostMinor answers 0 for them.
 *
 *   Minors: 0 the 29 host functions below; 1 TavrelModuleApiMinor and
 *   TAVREL_INFO_INTERFACE.
 *
 * THE ENTRY POINTS (all optional except TavrelModuleApiVersion; Tavrel never
 * calls one that the library does not export). Results are ignored except
 * those of TavrelModuleApiVersion, TavrelModuleApiMinor, DrawTopScreen and
 * DrawBottomScreen.
 *
 *   SkinModuleInfo(api)    main thread, once during discovery. Fill
 *                          moduleName, moduleVersion and moduleAuthor; Tavrel
 *                          copies them at once and unloads the library again.
 *   InitSkinModule(api)    main thread, once per activation. `api` is the
 *                          program's one table: fill your part (captions,
 *                          texts, flags) and keep the pointer to call the host
 *                          functions. After it returns Tavrel reads
 *                          viewCaptions[0..5], moduleName, moduleVersion,
 *                          moduleAuthor, offersNewSkin and offersLoadSkin, and
 *                          reads the texts again later (window title, Info
 *                          dialog): they must stay valid while the module is
 *                          active (static storage is the simple answer).
 *   BuildToolsMenu(list)   main thread, at activation. Append your Tools menu
 *                          entries with list->Append (below).
 *   NewSkin(), LoadSkin()  main thread: the Tools menu items "New Skin" and
 *                          "Load Skin" (offered when offersNewSkin /
 *                          offersLoadSkin is non-zero).
 *   Reload()               main thread: the "Reload" button.
 *   MenuHandler(item)      main thread: one of your menu items was chosen.
 *                          Only numbers 1000..1500 (inclusive) reach it; other
 *                          numbers you add are shown but not forwarded.
 *   SwitchIntoView(view)   main thread: a view button (1..6) was clicked; the
 *                          host has already made it the current view.
 *   DrawTopScreen(view, target), DrawBottomScreen(view, target)
 *                          RENDER THREAD, every frame (about 33 per second
 *                          while the program is in front), bottom right after
 *                          top. Draw the screen into `target` (256 x 192) and
 *                          return non-zero to have it shown; return 0 and the
 *                          screen stays white in this frame. The target keeps
 *                          what you drew last; it is white after activation.
 *                          These run while the main thread may be inside your
 *                          other entry points: protect shared data yourself.
 *   EventHandler(event, gadget, menuItem, window)
 *                          main thread, after the host handled each window
 *                          event (TAVREL_EVENT_...: 13100 gadget, 13101 menu,
 *                          16 close box, 3 moved, 5 resized; over the main
 *                          window also 512 pointer moved and 513/514, 516/517
 *                          primary/secondary button down/up, with gadget
 *                          and menuItem 0; and any other event).
 *   UnloadModule()         main thread, before the library is closed (another
 *                          module chosen, back to the built-in simulation) and
 *                          at program exit.
 *
 * TEXTS
 *   Texts are zero-terminated UTF-16 (TavrelChar). A null text pointer counts
 *   as an empty text. Texts you put into the table belong to you (see
 *   InitSkinModule). Texts you pass to host functions are copied by the host
 *   on entry. Tavrel reads at most TAVREL_MAX_TEXT characters of any text
 *   from a module; the rest is cut off.
 *
 * IMAGES
 *   Host images are named by positive numbers (0 = none). GrabScreens and
 *   LoadImage32/24/16/8 make new images; they belong to you: release them
 *   with FreeImage. Draw an image into a canvas with DrawTransparentBitmap
 *   (pass -1 as the transparent colour to draw it opaque).
 *
 * COLOURS
 *   A colour is red + green * 256 + blue * 65536. Canvas pixels are
 *   0x00RRGGBB (red in bits 16..23); the top byte is ignored.
 *
 * THREADS
 *   Host functions run on the caller's thread. PauseRendering,
 *   ResumeRendering and GrabScreens wait for the render thread, and the
 *   functions that touch windows, menus, buttons or the status bar belong to
 *   the main thread: called from DrawTopScreen or DrawBottomScreen they do
 *   nothing and return 0. The pointer and colour functions, the image
 *   functions and GetHostInfo may be called from either thread.
 */
#ifndef TAVREL_MODULE_H
#define TAVREL_MODULE_H

#include <stddef.h>
#include <stdint.h>

/* The interface's major version (see VERSIONS). */
#define TAVREL_MODULE_API_VERSION 1
/* The minor version of this header: what a host of this minor offers. */
#define TAVREL_MODULE_API_MINOR 1

/* The most characters Tavrel reads from one module text. */
#define TAVREL_MAX_TEXT 1024

#ifdef __cplusplus
#define TAVREL_EXTERN_C extern "C"
#else
#define TAVREL_EXTERN_C
#endif

/* The calling convention of every entry point and host function. */
#if defined(_WIN32) && !defined(_WIN64)
#define TAVREL_CALL __stdcall
#else
#define TAVREL_CALL
#endif

#if defined(_WIN32)
#define TAVREL_MODULE_EXPORT TAVREL_EXTERN_C __declspec(dllexport)
#else
#define TAVREL_MODULE_EXPORT TAVREL_EXTERN_C __attribute__((visibility("default")))
#endif

/* One UTF-16 code unit. */
#ifdef __cplusplus
typedef char16_t TavrelChar;
#else
typedef uint16_t TavrelChar;
#endif

/* A drawing target: `height` rows of `stride` pixels, of which the first
 * `width` are the image. Pixels are 0x00RRGGBB. */
typedef struct TavrelCanvas {
  uint32_t* pixels;
  int32_t width;
  int32_t height;
  int32_t stride; /* in pixels */
} TavrelCanvas;

/* A text buffer of the module's, for GetHostInfo: `capacity` characters
 * including the terminating zero. */
typedef struct TavrelTextBuffer {
  TavrelChar* chars;
  int32_t capacity;
} TavrelTextBuffer;

/* Kinds of Tools menu entries. */
#define TAVREL_MENU_OPEN_SUBMENU 1  /* opens a submenu titled `caption` */
#define TAVREL_MENU_CLOSE_SUBMENU 2 /* closes the current submenu */
#define TAVREL_MENU_ITEM 3          /* item `item` with the text `caption` */
#define TAVREL_MENU_SEPARATOR 4     /* a separator line */

/* The list BuildToolsMenu receives. Append one entry at a time:
 *   list->Append(list, TAVREL_MENU_ITEM, 1000, caption);
 * The host copies the caption. Submenus left open are closed by the host,
 * closes without an open submenu and unknown kinds are skipped. Returns 1 when
 * the entry was taken, 0 when the list is full (4096 entries). */
typedef struct TavrelMenuList TavrelMenuList;
struct TavrelMenuList {
  int32_t(TAVREL_CALL* Append)(TavrelMenuList* list, int32_t kind, int32_t item,
                               const TavrelChar* caption);
  void* host; /* reserved for the host */
};

/* Kinds for GetHostInfo. */
#define TAVREL_INFO_HOST_VERSION 1  /* "1.7" */
#define TAVREL_INFO_ACTIVE_MODULE 2 /* the active module's number, in decimal */
#define TAVREL_INFO_CURRENT_VIEW 3  /* the current view 1..6, in decimal */
#define TAVREL_INFO_INTERFACE                            \
  4 /* "major.minor" of the host's interface, e.g. "1.1" \
       (minor 1; older hosts: empty) */

/* Event numbers EventHandler receives. */
#define TAVREL_EVENT_MOVED 3           /* a window was moved */
#define TAVREL_EVENT_RESIZED 5         /* a window was resized */
#define TAVREL_EVENT_CLOSE 16          /* a window's close box was used */
#define TAVREL_EVENT_POINTER_MOVED 512 /* the pointer moved over the main window */
#define TAVREL_EVENT_PRIMARY_DOWN 513  /* a button went down or up over the main window */
#define TAVREL_EVENT_PRIMARY_UP 514
#define TAVREL_EVENT_SECONDARY_DOWN 516
#define TAVREL_EVENT_SECONDARY_UP 517
#define TAVREL_EVENT_GADGET 13100 /* a gadget was used: `gadget` is its number */
#define TAVREL_EVENT_MENU 13101   /* a menu item was chosen: `menuItem` is its number */

/* Results of MouseButtons. */
#define TAVREL_BUTTON_PRIMARY 1
#define TAVREL_BUTTON_SECONDARY 2

/* The table the module and the host share: pointer-sized slots, in this
 * order. The module fills the first eleven, the host the rest before it calls
 * SkinModuleInfo or InitSkinModule. The two flags are 32-bit values (0 = no)
 * held in pointer-sized slots. The host owns the table; a newer host's table
 * may hold more slots after the last one declared here (see VERSIONS). */
typedef struct TavrelHostApi {
  /* Filled by the module. */
  const TavrelChar* viewCaptions[6]; /* Main Menu .. Act. Cheats buttons; empty =
                                        the button is disabled */
  const TavrelChar* moduleName;
  const TavrelChar* moduleAuthor;
  const TavrelChar* moduleVersion;
  intptr_t offersNewSkin;  /* non-zero: the Tools menu shows "New Skin" */
  intptr_t offersLoadSkin; /* non-zero: the Tools menu shows "Load Skin" */

  /* Filled by the host. */
  const TavrelChar* hostVersion; /* "1.7" */

  /* Pauses the render thread and returns once it is paused. */
  int32_t(TAVREL_CALL* PauseRendering)(void);
  /* Resumes a paused render thread. Pauses do not nest. */
  int32_t(TAVREL_CALL* ResumeRendering)(void);
  /* A new 256 x 392 image of the next whole frame (top screen rows 0..191,
   * bottom screen rows 200..391). */
  int32_t(TAVREL_CALL* GrabScreens)(void);
  /* Name, version and author of the loaded skin, as the Info dialog shows. */
  int32_t(TAVREL_CALL* SetSkinInfo)(const TavrelChar* name, const TavrelChar* version,
                                    const TavrelChar* author);
  /* The pointer over the screens: top screen at (10, 10) and bottom screen at
   * (10, 210) of the main window. Not clipped to a screen; outside the main
   * window's client area: -11, -11, -11, -211. */
  int32_t(TAVREL_CALL* TopScreenMouseX)(void);
  int32_t(TAVREL_CALL* TopScreenMouseY)(void);
  int32_t(TAVREL_CALL* BottomScreenMouseX)(void);
  int32_t(TAVREL_CALL* BottomScreenMouseY)(void);
  /* TAVREL_BUTTON_PRIMARY + TAVREL_BUTTON_SECONDARY for the buttons held
   * (swapped mouse buttons honoured). */
  int32_t(TAVREL_CALL* MouseButtons)(void);
  /* The colour picker, modal over `window` (the main window when no window
   * has that number). Returns the chosen colour (the start colour when the
   * dialog is closed with its close box); `colour`, when not null, holds the
   * start colour at once, each colour picked while the dialog is open (the
   * main thread writes it; a drawing function may read it) and the result. */
  int32_t(TAVREL_CALL* PickColour)(int32_t window, int32_t startColour, int32_t* colour);
  /* Makes view 1..6 current and shows its button pressed (SwitchIntoView is
   * not called). Other numbers: no effect. */
  int32_t(TAVREL_CALL* SelectView)(int32_t view);
  /* "RRGGBB" (either case, blanks around allowed) to a colour. */
  int32_t(TAVREL_CALL* ColourFromHex)(const TavrelChar* text);
  /* A colour as "RRGGBB" in a new block of 7 characters (14 bytes) allocated
   * with malloc; it is yours: release it with free. */
  TavrelChar*(TAVREL_CALL* ColourToHex)(int32_t colour);
  /* 1 if the image file loads and has 24 bits per pixel, else 0. */
  int32_t(TAVREL_CALL* IsImage24Bit)(const TavrelChar* path);
  /* Rewrites the image file in place as a 24-bit image of the same format. */
  int32_t(TAVREL_CALL* ConvertImageTo24Bit)(const TavrelChar* path);
  /* Disables / enables an item of the Tools menu. */
  int32_t(TAVREL_CALL* DisableToolsItem)(int32_t item);
  int32_t(TAVREL_CALL* EnableToolsItem)(int32_t item);
  /* View button 1..6: a non-empty caption enables it with that caption, an
   * empty one disables it and empties its caption. Other numbers: no effect. */
  int32_t(TAVREL_CALL* SetViewButton)(int32_t view, const TavrelChar* caption);
  /* Draws the whole image with its top-left corner at (x, y) of `target`,
   * clipped to the target; pixels of exactly `transparentColour` are not
   * drawn (-1: every pixel is drawn). */
  int32_t(TAVREL_CALL* DrawTransparentBitmap)(TavrelCanvas* target, int32_t image, int32_t x,
                                              int32_t y, int32_t transparentColour);
  /* Loads a BMP, PNG or JPEG file as an image of 32, 24, 16 (5 bits per
   * channel) or 8 (3-3-2 bits) bits per pixel. 0 when it cannot be loaded. */
  int32_t(TAVREL_CALL* LoadImage32)(const TavrelChar* path);
  int32_t(TAVREL_CALL* LoadImage24)(const TavrelChar* path);
  int32_t(TAVREL_CALL* LoadImage16)(const TavrelChar* path);
  int32_t(TAVREL_CALL* LoadImage8)(const TavrelChar* path);
  /* Frees an image; numbers that name no image are ignored. */
  int32_t(TAVREL_CALL* FreeImage)(int32_t image);
  /* Writes the text of `kind` (TAVREL_INFO_...; other kinds: empty) into
   * `text`, cut to its capacity and always zero-terminated when the capacity
   * is at least 1. Returns the text's full length in characters. */
  int32_t(TAVREL_CALL* GetHostInfo)(int32_t kind, TavrelTextBuffer* text);
  /* Opens window `window` (a number of your choice, not used by the host)
   * with the given client area and title; `flags` are the host's window
   * flags (1 title bar, 2 system menu, 4 minimise box, 8 centred on the
   * screen, 16 centred on the parent); `parent` is the number of a window of
   * the host or of yours, 0 for none. Returns the native window id of a
   * container covering the whole client area (an X11 window id on Linux,
   * an HWND on Windows) for your own controls, or 0 when the window cannot
   * be opened. Its events reach your EventHandler. */
  intptr_t(TAVREL_CALL* OpenModuleWindow)(int32_t window, int32_t x, int32_t y, int32_t width,
                                          int32_t height, const TavrelChar* title, int32_t flags,
                                          intptr_t parent);
  /* Closes your window; numbers that name none are ignored. */
  int32_t(TAVREL_CALL* CloseModuleWindow)(int32_t window);
  /* Non-zero if a window with that number exists. */
  int32_t(TAVREL_CALL* IsModuleWindow)(int32_t window);
  /* The two fields of the main window's status bar. */
  int32_t(TAVREL_CALL* SetStatusTexts)(const TavrelChar* first, const TavrelChar* second);

  /* Slots of later minors are appended here. */
} TavrelHostApi;

/* The slots of this header's table. */
#define TAVREL_HOST_API_SLOTS 41

/* The layout is part of the interface: the 41 slots of minor 0 in their
 * places, and pointer-sized slots only. */
typedef char
    TavrelHostApiLayoutCheck[offsetof(TavrelHostApi, SetStatusTexts) == 40 * sizeof(void*) &&
                                     sizeof(TavrelHostApi) == TAVREL_HOST_API_SLOTS * sizeof(void*)
                                 ? 1
                                 : -1];

/* The host's minor version: the number after the dot of
 * GetHostInfo(TAVREL_INFO_INTERFACE), 0 for a host that does not answer it. */
static inline int32_t TavrelHostMinor(const TavrelHostApi* api) {
  TavrelChar text[16];
  TavrelTextBuffer buffer;
  int32_t i = 0, minor = 0;
  if (!api || !api->GetHostInfo) return 0;
  buffer.chars = text;
  buffer.capacity = 16;
  text[0] = 0;
  api->GetHostInfo(TAVREL_INFO_INTERFACE, &buffer);
  while (text[i] && text[i] != '.') ++i;
  if (text[i] != '.') return 0;
  for (++i; text[i] >= '0' && text[i] <= '9' && minor < 100000; ++i)
    minor = minor * 10 + (text[i] - '0');
  return minor;
}

/* Copies a UTF-8 text into a UTF-16 buffer of `capacity` characters (the
 * terminating zero included), cutting it where it does not fit; invalid
 * bytes become U+FFFD. Returns the characters written, without the zero. A
 * convenience for C modules, which have no UTF-16 literals before C11. */
static inline int32_t TavrelTextFromUtf8(TavrelChar* out, int32_t capacity, const char* utf8) {
  int32_t n = 0;
  const unsigned char* s = (const unsigned char*)utf8;
  if (!out || capacity < 1) return 0;
  while (s && *s) {
    uint32_t c = *s++;
    int extra = (c >= 0xC2 && c < 0xE0)   ? 1
                : (c >= 0xE0 && c < 0xF0) ? 2
                : (c >= 0xF0 && c < 0xF5) ? 3
                                          : 0;
    uint32_t least = extra == 3 ? 0x10000u : extra == 2 ? 0x800u : 0x80u;
    if (c >= 0x80 && extra == 0) {
      c = 0xFFFD;
    } else if (extra > 0) {
      int i;
      c &= 0x3Fu >> extra;
      for (i = 0; i < extra; ++i) {
        if ((*s & 0xC0) != 0x80) break;
        c = (c << 6) | (*s++ & 0x3Fu);
      }
      if (i < extra || c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
    }
    if (c >= 0x10000) {
      if (n + 2 > capacity - 1) break;
      c -= 0x10000;
      out[n++] = (TavrelChar)(0xD800 + (c >> 10));
      out[n++] = (TavrelChar)(0xDC00 + (c & 0x3FF));
    } else {
      if (n + 1 > capacity - 1) break;
      out[n++] = (TavrelChar)c;
    }
  }
  out[n] = 0;
  return n;
}

#ifndef TAVREL_MODULE_HOST
/* The entry points, as a module defines them. The names are looked up by
 * exact, case-sensitive export name. */
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiVersion(void);
/* Optional: the oldest minor the module works with (see VERSIONS). */
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL TavrelModuleApiMinor(void);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SkinModuleInfo(TavrelHostApi* api);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL InitSkinModule(TavrelHostApi* api);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL BuildToolsMenu(TavrelMenuList* list);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL NewSkin(void);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL LoadSkin(void);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL Reload(void);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL MenuHandler(int32_t item);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL SwitchIntoView(int32_t view);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawTopScreen(int32_t view, TavrelCanvas* target);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL DrawBottomScreen(int32_t view, TavrelCanvas* target);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL EventHandler(int32_t event, int32_t gadget,
                                                      int32_t menuItem, int32_t window);
TAVREL_MODULE_EXPORT int32_t TAVREL_CALL UnloadModule(void);
#endif

/* The entry points' types, for hosts. */
typedef int32_t(TAVREL_CALL* TavrelApiVersionFn)(void);
typedef int32_t(TAVREL_CALL* TavrelTableFn)(TavrelHostApi* api);
typedef int32_t(TAVREL_CALL* TavrelBuildMenuFn)(TavrelMenuList* list);
typedef int32_t(TAVREL_CALL* TavrelCommandFn)(void);
typedef int32_t(TAVREL_CALL* TavrelNumberFn)(int32_t value);
typedef int32_t(TAVREL_CALL* TavrelDrawFn)(int32_t view, TavrelCanvas* target);
typedef int32_t(TAVREL_CALL* TavrelEventFn)(int32_t event, int32_t gadget, int32_t menuItem,
                                            int32_t window);

#endif /* TAVREL_MODULE_H */

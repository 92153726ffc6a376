#pragma once
// The numbers of the program's windows, gadgets, menus and menu items: the
// one table of them. Gadgets, windows and menu items share one number space,
// so no number is used twice; kTable below lists every number and range
// here, and the compiler checks that none overlaps another. A window or
// gadget that needs a number gets it here, never a literal of its own.
namespace ids {

// ---- The main window -------------------------------------------------------------

constexpr int kMainWindow = 2000;
constexpr int kStatusBar = 2003;
constexpr int kFirstViewButton = 2006;  // 2006..2011 show views 1..6
constexpr int kLastViewButton = 2011;
constexpr int kToolsButton = 2012;
constexpr int kReloadButton = 2013;
constexpr int kInfoButton = 2015;

// ---- The Tools menu ----------------------------------------------------------------

constexpr int kToolsMenu = 2016;
constexpr int kMenuXmlEditor = 2017;
constexpr int kMenuIconTool = 2018;
constexpr int kMenuCreateZip = 2019;
constexpr int kMenuScreenshotCurrent = 2020;
constexpr int kMenuScreenshotAll = 2021;
constexpr int kMenuScreenshotComposed = 2022;
constexpr int kMenuSimulate16Bit = 2023;
constexpr int kMenuExportHelperGraphic = 2024;
constexpr int kMenuExportBuiltInSkin = 2025;
constexpr int kMenuNewSkin = 2026;
constexpr int kMenuLoadSkin = 2027;
constexpr int kMenuSaveSkinAs = 2028;
constexpr int kMenuScreenshotMode = 2029;
constexpr int kMenuSkinDatabase = 2030;
// Options of the workbench beyond the cartridge menu's own.
constexpr int kMenuWatchFiles = 3001;  // reload the skin when its files change
constexpr int kMenuZoomFirst = 3011;   // 3011..3014: zoom x1..x4
constexpr int kMenuZoomLast = 3014;
// Commands chosen only by keys (no menu item): one zoom step up or down.
constexpr int kZoomIn = 3015;
constexpr int kZoomOut = 3016;
constexpr int kMenuBuiltInSimulation = 100;  // "Vantiro"; modules are 100 + n
constexpr int kLastModuleListItem = 999;     // room for modules 1..899
constexpr int kFirstModuleMenuItem = 1000;   // 1000..1500 belong to the active module
constexpr int kLastModuleMenuItem = 1500;

// ---- The Info dialog and the licence window ----------------------------------------

constexpr int kLicenceWindow = 2031;
constexpr int kInfoWindow = 2032;
constexpr int kInfoSkinText = 2033;
constexpr int kInfoSimulationText = 2034;
constexpr int kInfoToolkitButton = 2035;
constexpr int kInfoOkButton = 2036;
constexpr int kInfoZlibButton = 2037;
constexpr int kInfoExpatButton = 2038;

// ---- The XML skin editor and its transparent-colour picker ---------------------------

constexpr int kSkinEditorWindow = 2001;
constexpr int kEditorName = 2039, kEditorVersion = 2040, kEditorAuthor = 2041;
// Each bitmap's field and its "..." button; the three with a transparent
// colour also have a "T" button.
constexpr int kEditorTopField = 2042, kEditorTopButton = 2043;
constexpr int kEditorBottomField = 2044, kEditorBottomButton = 2048;
constexpr int kEditorMenuIconField = 2045, kEditorMenuIconButton = 2049, kEditorMenuIconT = 2050;
constexpr int kEditorCheatIconField = 2046, kEditorCheatIconButton = 2051, kEditorCheatIconT = 2052;
constexpr int kEditorScrollbarField = 2047, kEditorScrollbarButton = 2053, kEditorScrollbarT = 2054;
constexpr int kEditorSave = 2055;
// The colour fields, each with its "..." button one above.
constexpr int kEditorButtonColourField = 2056;
constexpr int kEditorWindowFillField = 2058;
constexpr int kEditorWindowBorderField = 2060;
constexpr int kEditorWindowTextField = 2062;
constexpr int kEditorStatusTextField = 2064;
constexpr int kEditorListTextField = 2066;
constexpr int kEditorSelectionField = 2068, kEditorSelectionButton = 2069;
constexpr int kEditorTransparency = 2070;

constexpr int kTransparentPickerWindow = 2071;
constexpr int kTransparentPickerImage = 2072;
constexpr int kTransparentPickerField = 2073;
constexpr int kTransparentPickerSwatch = 2074;
constexpr int kTransparentPickerSave = 2075;

// ---- The main-menu icon tool -----------------------------------------------------

constexpr int kIconToolWindow = 2002;
// The image fields, each with its "..." button one above.
constexpr int kIconToolBackgroundField = 2076;
constexpr int kIconToolInactiveGameField = 2078, kIconToolActiveGameField = 2080;
constexpr int kIconToolInactiveMediaField = 2082, kIconToolActiveMediaField = 2084;
constexpr int kIconToolInactiveSettingsField = 2086, kIconToolActiveSettingsField = 2088;
constexpr int kIconToolLoadCombined = 2090;
constexpr int kIconToolSave = 2091;
constexpr int kIconToolReload = 2092;
constexpr int kIconToolInactivePreview = 2093;
constexpr int kIconToolCombinedView = 2094;

// ---- The colour picker and the screen pipette ----------------------------------------

constexpr int kColourPickerWindow = 2095;
constexpr int kColourPickerPanel = 2096;
constexpr int kColourPickerOldColour = 2097, kColourPickerNewColour = 2098;
constexpr int kColourPickerOk = 2099;
// Red, green and blue, three each.
constexpr int kColourPickerFirstTrackBar = 2100;
constexpr int kColourPickerFirstDecField = 2103;
constexpr int kColourPickerFirstHexField = 2106;
constexpr int kColourPickerValueDec = 2109, kColourPickerValueHex = 2110;
constexpr int kColourPickerField = 2111, kColourPickerStrip = 2112;
constexpr int kColourPickerPipette = 2113;
constexpr int kColourPickerFirstPage = 2900;  // the panel's three pages
constexpr int kColourPickerFirstTile = 2910;  // the 48 basic colours
constexpr int kColourPickerTiles = 48;        // a count of numbers

constexpr int kPipetteScreenshotWindow = 2960;
constexpr int kPipetteScreenshotPicture = 2961;
constexpr int kPipetteMagnifierWindow = 2962;
constexpr int kPipetteMagnifierPicture = 2963;

// ---- The skin-database window --------------------------------------------------------

constexpr int kSkinDatabaseWindow = 4444;
constexpr int kSkinDbCategoryList = 4446;
constexpr int kSkinDbSkinList = 4447;
constexpr int kSkinDbStatusBar = 4449;
constexpr int kSkinDbPagingPanel = 4450;
constexpr int kSkinDbFirstPage = 4451;
constexpr int kSkinDbPreviousPage = 4452;
constexpr int kSkinDbPageList = 4453;
constexpr int kSkinDbNextPage = 4454;
constexpr int kSkinDbLastPage = 4455;
// Beside the paging buttons: "Install", as a double click on a skin does,
// and the note that the list is the cached one.
constexpr int kSkinDbInstallButton = 4456;
constexpr int kSkinDbOfflineNote = 4457;

// ---- The table ---------------------------------------------------------------------

// What holds a number: a window (a panel's page is one), a gadget (a status
// bar is one), or a menu or menu item.
enum class Holder { Window, Gadget, Menu };
struct Numbers {
  int first, last;  // one number: first == last
  Holder holder;
};

// Every number and range above, once.
inline constexpr Numbers kTable[] = {
    {kMainWindow, kMainWindow, Holder::Window},
    {kStatusBar, kStatusBar, Holder::Gadget},
    {kFirstViewButton, kLastViewButton, Holder::Gadget},
    {kToolsButton, kToolsButton, Holder::Gadget},
    {kReloadButton, kReloadButton, Holder::Gadget},
    {kInfoButton, kInfoButton, Holder::Gadget},

    {kToolsMenu, kToolsMenu, Holder::Menu},
    {kMenuXmlEditor, kMenuSkinDatabase, Holder::Menu},  // 2017..2030
    {kMenuWatchFiles, kMenuWatchFiles, Holder::Menu},
    {kMenuZoomFirst, kMenuZoomLast, Holder::Menu},
    {kZoomIn, kZoomIn, Holder::Menu},
    {kZoomOut, kZoomOut, Holder::Menu},
    {kMenuBuiltInSimulation, kLastModuleListItem, Holder::Menu},
    {kFirstModuleMenuItem, kLastModuleMenuItem, Holder::Menu},

    {kLicenceWindow, kLicenceWindow, Holder::Window},
    {kInfoWindow, kInfoWindow, Holder::Window},
    {kInfoSkinText, kInfoExpatButton, Holder::Gadget},  // 2033..2038

    {kSkinEditorWindow, kSkinEditorWindow, Holder::Window},
    {kEditorName, kEditorAuthor, Holder::Gadget},
    {kEditorTopField, kEditorTopButton, Holder::Gadget},
    {kEditorBottomField, kEditorBottomField, Holder::Gadget},
    {kEditorMenuIconField, kEditorScrollbarField, Holder::Gadget},  // 2045..2047
    {kEditorBottomButton, kEditorScrollbarT, Holder::Gadget},       // 2048..2054
    {kEditorSave, kEditorSave, Holder::Gadget},
    {kEditorButtonColourField, kEditorSelectionButton, Holder::Gadget},  // 2056..2069
    {kEditorTransparency, kEditorTransparency, Holder::Gadget},
    {kTransparentPickerWindow, kTransparentPickerWindow, Holder::Window},
    {kTransparentPickerImage, kTransparentPickerSave, Holder::Gadget},  // 2072..2075

    {kIconToolWindow, kIconToolWindow, Holder::Window},
    {kIconToolBackgroundField, kIconToolActiveSettingsField + 1, Holder::Gadget},  // 2076..2089
    {kIconToolLoadCombined, kIconToolCombinedView, Holder::Gadget},                // 2090..2094

    {kColourPickerWindow, kColourPickerWindow, Holder::Window},
    {kColourPickerPanel, kColourPickerPipette, Holder::Gadget},  // 2096..2113
    {kColourPickerFirstPage, kColourPickerFirstPage + 2, Holder::Window},
    {kColourPickerFirstTile, kColourPickerFirstTile + kColourPickerTiles - 1, Holder::Gadget},
    {kPipetteScreenshotWindow, kPipetteScreenshotWindow, Holder::Window},
    {kPipetteScreenshotPicture, kPipetteScreenshotPicture, Holder::Gadget},
    {kPipetteMagnifierWindow, kPipetteMagnifierWindow, Holder::Window},
    {kPipetteMagnifierPicture, kPipetteMagnifierPicture, Holder::Gadget},

    {kSkinDatabaseWindow, kSkinDatabaseWindow, Holder::Window},
    {kSkinDbCategoryList, kSkinDbSkinList, Holder::Gadget},
    {kSkinDbStatusBar, kSkinDbOfflineNote, Holder::Gadget},  // 4449..4457
};

// The first number that two entries of `table` share, or 0 when none does
// (0 is no one's number: it makes an unnumbered gadget).
template <class Table>
constexpr int FirstNumberUsedTwice(const Table& table) {
  for (const Numbers& a : table) {
    if (a.first > a.last) return a.first;  // a range the wrong way round
    for (const Numbers& b : table)
      if (&a != &b && a.first <= b.last && b.first <= a.last)
        return a.first > b.first ? a.first : b.first;
  }
  return 0;
}

// Made with the number a slip gave twice, so the compiler's message names
// it: "NumberUsedTwice<2071>".
template <int Number>
struct NumberUsedTwice {
  static_assert(Number == 0, "a number of the table above is used twice: see NumberUsedTwice<N>");
  static constexpr bool kNone = Number == 0;
};
static_assert(NumberUsedTwice<FirstNumberUsedTwice(kTable)>::kNone);

// Whether the program itself holds `number` as a window or gadget.
constexpr bool IsProgramWindowOrGadget(int number) {
  for (const Numbers& n : kTable)
    if (n.holder != Holder::Menu && number >= n.first && number <= n.last) return true;
  return false;
}

}  // namespace ids

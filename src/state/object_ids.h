#pragma once
// The numbers of windows, gadgets and menu items. Gadgets and menu items
// share one number space, so no number is used twice.
namespace ids {

constexpr int kMainWindow = 2000;
constexpr int kSkinEditorWindow = 2001;
constexpr int kIconToolWindow = 2002;
constexpr int kStatusBar = 2003;
constexpr int kFirstViewButton = 2006;  // 2006..2011 show views 1..6
constexpr int kLastViewButton = 2011;
constexpr int kToolsButton = 2012;
constexpr int kReloadButton = 2013;
constexpr int kInfoButton = 2015;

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
constexpr int kFirstModuleMenuItem = 1000;   // 1000..1500 belong to the active module
constexpr int kLastModuleMenuItem = 1500;

constexpr int kLicenceWindow = 2031;
constexpr int kInfoWindow = 2032;
constexpr int kInfoSkinText = 2033;
constexpr int kInfoSimulationText = 2034;
constexpr int kInfoToolkitButton = 2035;
constexpr int kInfoOkButton = 2036;
constexpr int kInfoZlibButton = 2037;
constexpr int kInfoExpatButton = 2038;
constexpr int kSkinDatabaseWindow = 4444;

}  // namespace ids

#pragma once
// The numbers of windows, gadgets and menu items. All objects of the window
// layer share this one number space.
namespace ids {

constexpr int kMainWindow = 2000;
constexpr int kSkinEditorWindow = 2001;
constexpr int kIconToolWindow = 2002;
constexpr int kStatusBar = 2003;
constexpr int kFirstViewButton = 2006;  // 2006..2011 show views 1..6
constexpr int kToolsMenu = 2016;
constexpr int kMenuXmlEditor = 2017;
constexpr int kMenuIconTool = 2018;
constexpr int kMenuCreateZip = 2019;
constexpr int kLicenceWindow = 2031;
constexpr int kInfoWindow = 2032;
constexpr int kSkinDatabaseWindow = 4444;

}  // namespace ids

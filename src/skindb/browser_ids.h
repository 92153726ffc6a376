#pragma once
// The numbers of the skin-database window's gadgets.
namespace ids {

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

}  // namespace ids

#pragma once
// The Info dialog (2032) and the licence window (2031).
#include <string>
#include <string_view>

namespace app {

// Builds window 2032 afresh (an open one is replaced) with the texts of the
// moment: the loaded skin, the active simulation and the credits.
void OpenInfoWindow();
// Opens window 2031 afresh with `title` and the licence `text`.
void ShowLicence(std::string_view title, std::string_view text);

// The texts the dialog shows, as they are put together when it opens.
std::string LoadedSkinText();
std::string ActiveSimulationText();
// The libraries' licences as their distributions publish them, arranged for
// the wrapping text field: paragraphs on one line each.
std::string ExpatLicenceText();
std::string ZlibLicenceText();
std::string LibzipLicenceText();
// What the "zlib / libzip" button shows: both, zlib's first.
std::string ZlibAndLibzipLicenceText();

}  // namespace app

#pragma once
// Texts of the shell that name the program.

// The program's version comes from the project's version in CMakeLists.txt,
// through a generated header: the status bar, the Info dialog's title and
// `tavrel --version` all show it. (A macro so that the texts below stay
// compile-time literals.)
#include "app/program_version.h"

namespace app {

inline constexpr const char* kProgramVersion = TAVREL_PROGRAM_VERSION;
inline constexpr const char* kMainWindowTitle = "Vantiro Tavrel";
inline constexpr const char* kStatusProgramText = "Vantiro Tavrel " TAVREL_PROGRAM_VERSION;
inline constexpr const char* kCopyrightNotice = "(c) 2026 The Tavrel developers";
inline constexpr const char* kInfoWindowTitle = "Tavrel " TAVREL_PROGRAM_VERSION " - Info";
inline constexpr const char* kNoDisplayMessage = "DirectX 7 cannot be found!";
inline constexpr const char* kToolkitCredit = "Made with Qt";
// The toolkit's project page, opened by the credit's button.
inline constexpr const char* kToolkitPage = "https://www.qt.io/";
inline constexpr const char* kZlibCredit = "zlib / libzip";
inline constexpr const char* kExpatCredit = "Expat XML Parser";
// The status bar's two fields when the texts are not drawn exactly (the
// face is neither Arial nor Liberation Sans).
inline constexpr const char* kInexactTextFaceText = "Texts are not exact:";
inline constexpr const char* kInstallExactFaceText = "install fonts-liberation2";

}  // namespace app

#pragma once
// Texts of the shell that name the program.
namespace app {

inline constexpr const char* kMainWindowTitle = "Vantiro Tavrel";
inline constexpr const char* kStatusProgramText = "Vantiro Tavrel 1.7";
inline constexpr const char* kCopyrightNotice = "(c) 2026 The Tavrel developers";
inline constexpr const char* kInfoWindowTitle = "Tavrel 1.7 - Info";
inline constexpr const char* kNoDisplayMessage = "DirectX 7 cannot be found!";
inline constexpr const char* kToolkitCredit = "Made with Qt";
inline constexpr const char* kToolkitUrl = "https://www.qt.io/";
inline constexpr const char* kZlibCredit = "zlib / libzip";
inline constexpr const char* kExpatCredit = "Expat XML Parser";

}  // namespace app

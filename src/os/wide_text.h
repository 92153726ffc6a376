#pragma once
// Text at the Win32 boundary: the program's strings are UTF-8, the W forms
// of the Win32 calls take and give UTF-16. Windows builds only.
#include <string>
#include <string_view>

namespace os {

// Invalid UTF-8 becomes U+FFFD, so a path that cannot be represented never
// names another file by accident.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
// The message of a Win32 error code (GetLastError), without its line end.
std::string WindowsErrorText(unsigned long code);

}  // namespace os

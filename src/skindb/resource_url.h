#pragma once
// Download addresses of the skin database's resources.
#include <string>
#include <string_view>

namespace skindb {

// ServerBaseUrl() (with the port when it is not 80) + the resource, every
// byte outside the unreserved characters and "/" percent-encoded, so a
// catalogue name with blanks or "?" still names that file.
std::string ResourceUrl(std::string_view resource);

}  // namespace skindb

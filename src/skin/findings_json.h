#pragma once
// The checker's findings as JSON, as `tavrel check --json` prints them and
// the skin database's preview service answers them.
#include <functional>
#include <string>

#include "skin/skin_check.h"

namespace skin {

// The findings as a JSON array of {"severity", "file", "message"} objects
// (and "file_bytes", the bytes of a file name that is not UTF-8), one object
// a line. `fileName` turns a finding's path into the name shown; null shows
// the path as it is.
std::string FindingsJson(const CheckResult& result,
                         const std::function<std::string(const std::string&)>& fileName = {});

}  // namespace skin

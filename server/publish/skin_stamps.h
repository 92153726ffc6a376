#pragma once
// What tells, without reading them, that a skin's files are the ones the
// last build hashed and checked: for skin.xml and each bitmap it names, the
// device, inode, size and modification time. A re-run whose stamps match
// the state's takes the skin's hash and checker findings from the state
// and reads nothing but skin.xml.
//
// A file changed within the clock tick of the stamp taken of it would keep
// its stamp, so stamps are trusted only for files last modified at least
// kStampMarginSeconds before the build that took them began (as version
// control systems do with their index): a skin edited while or just before
// a build ran is hashed again by the next.
#include <cstdint>
#include <filesystem>
#include <string>

#include "skin/skin_xml.h"

namespace skindbserver {

inline constexpr std::int64_t kStampMarginSeconds = 2;

// The stamps of the skin in `folder` (its skin.xml parsed as `parsed`), as
// one line of text; empty when a file cannot be stamped. `startedAt` is the
// build's start (seconds since the epoch): the stamps come out empty when a
// file is newer than kStampMarginSeconds before it, so they never match.
std::string SkinStamps(const std::filesystem::path& folder, const skin::ParsedSkin& parsed,
                       std::int64_t startedAt);

}  // namespace skindbserver

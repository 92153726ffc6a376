#pragma once
// The skin-database server given on the command line (--skindb URL) or in
// the environment (TAVREL_SKINDB): http://HOST[:PORT]/PATH/ sets serverHost,
// serverPort and serverPath for one run.
#include <string>
#include <vector>

namespace skindb {

// Environment variable that names the server when --skindb is not given.
inline constexpr const char* kSkinDbEnvironment = "TAVREL_SKINDB";

// Parses `url` into state::App()'s server fields. A malformed URL changes
// nothing and returns false with a readable reason in *error.
bool ApplySkinDbUrl(const std::string& url, std::string* error);

// Whether ApplySkinDbOption falls back on TAVREL_SKINDB. Only commands that
// talk to the skin database read it, so a malformed variable cannot break
// the others.
enum class SkinDbEnvironment { Read, Ignore };

// Start-up helper: takes "--skindb URL" / "--skindb=URL" out of `args` (the
// first one before a "--") or else, with SkinDbEnvironment::Read, reads
// TAVREL_SKINDB, and applies it. Returns false after printing the reason on
// stderr when the URL is malformed or missing; the caller then ends with
// exit code 2.
bool ApplySkinDbOption(std::vector<std::string>& args,
                       SkinDbEnvironment environment = SkinDbEnvironment::Read);

// Applies the server ApplySkinDbOption accepted again (start-up calls it
// after giving the state its defaults); nothing when none was given.
void ApplyStartupSkinDb();

}  // namespace skindb

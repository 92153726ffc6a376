/*
 * Checks a skin-database address and copies its host, port and path into the application state.
 * ApplySkinDbUrl does this directly, while ApplySkinDbOption finds the address in the arguments or
 * the environment and also remembers it in StartupServer. ApplyStartupSkinDb stores that
 * remembered copy again, so it has an effect only after ApplySkinDbOption has accepted an address.
 * Parsing fills a local ServerSettings first, so a rejected address leaves the state as it was.
 */
#include "skindb/skindb_url.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "os/command_line.h"
#include "state/app_state.h"

namespace skindb {

namespace {

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

// Characters a path may carry as they stand; anything else (blanks, control
// characters, "?", "#", non-ASCII) would change what the request line says.
bool IsPathChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("/-._~%!$&'()*+,;=:@").find(c) != std::string_view::npos;
}

// Returns false so that a caller can give its reason and leave in one statement; `error` may be
// null.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

struct ServerSettings {
  std::string host, path;
  std::int32_t port = 80;
};

// The server named at start-up, kept so that start-up can apply it again
// after it has given the state its defaults.
std::optional<ServerSettings>& StartupServer() {
  static std::optional<ServerSettings> server;
  return server;
}

void Store(const ServerSettings& s) {
  state::AppState& app = state::App();
  app.serverHost = s.host;
  app.serverPort = s.port;
  app.serverPath = s.path;
}

// Writes *out only once every check has passed. After the scheme, "host:8080/skins" gives host
// "host", port 8080 and path "/skins/".
bool ParseSkinDbUrl(const std::string& url, ServerSettings* out, std::string* error) {
  const std::string scheme = "http://";
  if (url.compare(0, scheme.size(), scheme) != 0)
    return Fail(error, "the address must begin with http://");
  std::string rest = url.substr(scheme.size());
  // Without a slash this is npos, so the substr below takes the whole rest as the authority and
  // the path becomes "/".
  const auto slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "/" : rest.substr(slash);

  std::string host = authority;
  std::int32_t port = 80;
  std::string portText;
  // Brackets keep the colons of an IPv6 address apart from the one before the port; the host is
  // stored without them.
  if (!authority.empty() && authority[0] == '[') {  // [IPv6]:port
    const auto close = authority.find(']');
    if (close == std::string::npos) return Fail(error, "an IPv6 address needs its closing \"]\"");
    host = authority.substr(1, close - 1);
    const std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return Fail(error, "unexpected text after the IPv6 address");
      portText = after.substr(1);
    }
    for (char c : host)
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
        return Fail(error, "\"" + host + "\" is not an IPv6 address");
    if (host.empty()) return Fail(error, "the address names no host");
  } else {
    const auto colon = authority.find(':');
    if (colon != std::string::npos) {
      host = authority.substr(0, colon);
      portText = authority.substr(colon + 1);
    }
    if (host.empty()) return Fail(error, "the address names no host");
    for (char c : host)
      if (!IsHostChar(c)) return Fail(error, "\"" + host + "\" is not a host name");
  }
  // A "@" before the first colon has already failed as a host character. This catches one after
  // it, as in "name:word@host", before the port check can give a less fitting reason.
  if (authority.find('@') != std::string::npos)
    return Fail(error, "user names in the address are not supported");
  // The host checks above ensure that authority is not empty, so back() is valid. A bare "host:"
  // has no port text but still enters here, to be refused instead of getting port 80.
  if (!portText.empty() || authority.back() == ':') {
    int value = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // from_chars stops at the first character that is no digit, so "80a" parses as 80; comparing
    // `end` rejects it. A number too large for int is reported in `ec`.
    if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size() ||
        value < 1 || value > 65535)
      return Fail(error, "the port must be a number from 1 to 65535");
    port = value;
  }
  for (char c : path)
    if (!IsPathChar(c))
      return Fail(error, "the path may not contain blanks, \"?\", \"#\" or control characters");
  // The path starts with "/" at least, so back() is valid; the stored path ends in "/" in every
  // case.
  if (path.back() != '/') path += '/';

  *out = {host, path, port};
  return true;
}

}  // namespace

bool ApplySkinDbUrl(const std::string& url, std::string* error) {
  ServerSettings s;
  if (!ParseSkinDbUrl(url, &s, error)) return false;
  Store(s);
  return true;
}

// Only the first option is taken out; a second one stays in `args`. An option on the command line
// keeps the environment from being read, even when its address turns out to be malformed.
bool ApplySkinDbOption(std::vector<std::string>& args, SkinDbEnvironment environment) {
  std::string url;
  bool given = false;
  for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--skindb") {
      if (i + 1 >= args.size()) {
        os::UsageError("tavrel", "--skindb needs an address: http://HOST[:PORT]/PATH/");
        return false;
      }
      url = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                 args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      given = true;
      break;
    }
    if (args[i].starts_with("--skindb=")) {
      // 9 is the length of "--skindb=". With nothing after it the url is empty but still counts as
      // given, so the parser refuses it.
      url = args[i].substr(9);
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      given = true;
      break;
    }
  }
  const char* source = "--skindb";
  if (!given) {
    if (environment == SkinDbEnvironment::Ignore) return true;
    const char* env = std::getenv(kSkinDbEnvironment);
    // A variable set to nothing counts as not set, and the state keeps its server.
    if (!env || !*env) return true;
    url = env;
    source = kSkinDbEnvironment;
  }
  std::string error;
  ServerSettings s;
  if (!ParseSkinDbUrl(url, &s, &error)) {
    os::UsageError("tavrel", std::string(source) + ": \"" + url +
                                 "\" is not a skin-database address (" + error +
                                 "); expected http://HOST[:PORT]/PATH/");
    return false;
  }
  StartupServer() = s;
  Store(s);
  return true;
}

void ApplyStartupSkinDb() {
  if (StartupServer()) Store(*StartupServer());
}

}  // namespace skindb

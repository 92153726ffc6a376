#pragma once
// `tavrel-skindb serve OUT_DIR`: serves a published skin database over HTTP.
//   POST PATH/getskindbdate.php   the two lines of OUT_DIR/getskindbdate.php
//   GET  PATH/skins.xml           the catalogue
//   GET  PATH/scsmall/NAME        screenshots
//   GET  PATH/skinzip/NAME        archives
//   GET  PATH/ (its index.html), PATH/gallery.css, PATH/gallery.js,
//        PATH/category/NAME, PATH/skin/NAME, PATH/views/NAME   the web gallery
// Each is sent with the Content-Type of its ending (.html, .css, .js, .png,
// .zip, .xml); other endings are 404.
// Nothing else of OUT_DIR is reachable, and no symbolic link is followed
// inside it. One log line per request on stdout.
//
// What a client can hold is bounded: the whole request head must arrive
// within kHeadSeconds, a connection silent either way for kIdleSeconds is
// closed, the head is capped at kHeadBytes, a body is taken only by the
// date request (kDateBodyBytes), connections are limited in total and per
// peer address (a new client past the total closes the connection that has
// waited longest for a head), and files are sent from disk (sendfile) rather than read
// into memory, but for small ones within a fixed budget.
#include <cstddef>
#include <string>

namespace skindbserver {

inline constexpr int kHeadSeconds = 5;
inline constexpr unsigned kIdleSeconds = 15;
inline constexpr std::size_t kHeadBytes = 32 * 1024;
inline constexpr std::size_t kDateBodyBytes = 4096;
inline constexpr unsigned kMaxConnections = 1000;
inline constexpr unsigned kMaxConnectionsPerAddress = 64;
// Connections past kMaxConnections are taken (up to this many more) and
// each one closes the connection that has waited longest for a head.
inline constexpr unsigned kConnectionSlack = 128;
// Files up to kSmallFileBytes are read into memory and sent with their
// header in one write, while all those held stay within kHeldFileBudget.
inline constexpr std::size_t kSmallFileBytes = 64 * 1024;
inline constexpr std::size_t kHeldFileBudget = 16 * 1024 * 1024;

struct ServeOptions {
  std::string outDir;
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port (printed on start)
  std::string path = "/vantiro/";
  bool previews = false;  // GET, POST PATH/preview: the preview service (preview_http.h)
};

// Whether `path` can be a --path: it starts and ends with "/", its segments
// are non-empty, none is "." or "..", and it holds only the characters a URL
// path carries literally (no "%", "?", "#", blank or control character).
// Otherwise false with the reason in *why.
bool IsServePath(const std::string& path, std::string* why);

// Serves until SIGINT or SIGTERM; returns the exit code.
int Serve(const ServeOptions& options);

}  // namespace skindbserver

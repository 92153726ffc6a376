#pragma once
// `tavrel-skindb serve OUT_DIR`: serves a published skin database over HTTP.
//   POST PATH/getskindbdate.php   the two lines of OUT_DIR/getskindbdate.php
//   GET  PATH/skins.xml           the catalogue
//   GET  PATH/scsmall/NAME        screenshots
//   GET  PATH/skinzip/NAME        archives
// Nothing else of OUT_DIR is reachable. One log line per request on stdout.
#include <string>

namespace skindbserver {

struct ServeOptions {
  std::string outDir;
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port (printed on start)
  std::string path = "/vantiro/";
};

// Serves until SIGINT or SIGTERM; returns the exit code.
int Serve(const ServeOptions& options);

}  // namespace skindbserver

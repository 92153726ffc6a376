#include "serve.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "os/file_io.h"

namespace skindbserver {

namespace fs = std::filesystem;

namespace {

// A bare file name as the catalogue writes them: no separator, no "..".
bool IsBareName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name[0] == '.') return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

std::string RegexEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

void ServeFile(const fs::path& file, const char* type, httplib::Response& res) {
  std::error_code ec;
  std::vector<std::uint8_t> bytes;
  if (!fs::is_regular_file(file, ec) || !os::ReadWholeFile(file.string(), bytes)) {
    res.status = 404;
    res.set_content("Not Found\n", "text/plain");
    return;
  }
  res.set_content(std::string(bytes.begin(), bytes.end()), type);
}

// Listening sockets take SO_REUSEADDR alone, so a restart binds at once
// over connections still in TIME_WAIT, while a port another server listens
// on stays refused. (The library's default adds SO_REUSEPORT, which lets
// any number of servers listen on one port and share its connections.)
void ListenSocketOptions(socket_t sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Binds `server` to the options' address; the port it listens on, or -1
// after saying why not.
int Bind(httplib::Server& server, const ServeOptions& o) {
  server.set_socket_options(ListenSocketOptions);
  errno = 0;
  const int port = o.port == 0                           ? server.bind_to_any_port(o.host)
                   : server.bind_to_port(o.host, o.port) ? o.port
                                                         : -1;
  if (port > 0) return port;
  const int why = errno;
  std::fprintf(stderr, "tavrel-skindb serve: cannot listen on %s:%d%s\n", o.host.c_str(), o.port,
               why == EADDRINUSE ? ": address in use (another server listens on that port)"
               : why != 0        ? (": " + std::string(std::strerror(why))).c_str()
                                 : "");
  return -1;
}

}  // namespace

int Serve(const ServeOptions& o) {
  std::error_code ec;
  const fs::path out(o.outDir);
  if (!fs::is_regular_file(out / "getskindbdate.php", ec)) {
    std::fprintf(stderr,
                 "tavrel-skindb serve: %s holds no skin database (run tavrel-skindb build first)\n",
                 o.outDir.c_str());
    return 1;
  }
  // SIGINT and SIGTERM are taken by one thread that stops the server; every
  // other thread (the server's workers included) has them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  httplib::Server server;
  server.Post(o.path + "getskindbdate.php", [&](const httplib::Request&, httplib::Response& res) {
    ServeFile(out / "getskindbdate.php", "text/plain", res);
  });
  server.Get(RegexEscape(o.path) + "skins\\.xml",
             [&](const httplib::Request&, httplib::Response& res) {
               ServeFile(out / "skins.xml", "application/xml", res);
             });
  server.Get(RegexEscape(o.path) + "(scsmall|skinzip)/([^/]+)", [&](const httplib::Request& req,
                                                                    httplib::Response& res) {
    const std::string folder = req.matches[1], name = req.matches[2];
    if (!IsBareName(name)) {
      res.status = 404;
      return;
    }
    ServeFile(out / folder / name, folder == "scsmall" ? "image/png" : "application/zip", res);
  });
  // One line per request: UTC time, peer, method, path, status, body bytes.
  // Workers log concurrently; one printf per line keeps lines whole.
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc;
    gmtime_r(&now, &utc);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // The path is the client's text: control characters would forge lines.
    std::string path = req.path.substr(0, 300);
    for (char& c : path)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    std::printf("%s %s %s %s %d %zu\n", when, req.remote_addr.c_str(), req.method.c_str(),
                path.c_str(), res.status, res.body.size());
    std::fflush(stdout);
  });

  const int port = Bind(server, o);
  if (port <= 0) return 1;
  std::printf("tavrel-skindb: serving %s on http://%s:%d%s\n", o.outDir.c_str(), o.host.c_str(),
              port, o.path.c_str());
  std::fflush(stdout);

  std::atomic<bool> signalled{false};
  std::thread stopper([&server, &signalled, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    signalled = true;
    server.stop();
  });
  const bool ok = server.listen_after_bind() || signalled;
  // Ended without a signal (an error): wake the stopper so it can be joined.
  // SIGTERM is blocked in every thread, so it does not end the stopper: its
  // sigwait returns with it.
  // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
  if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  std::printf("tavrel-skindb: stopped\n");
  std::fflush(stdout);
  return ok ? 0 : 1;
}

}  // namespace skindbserver

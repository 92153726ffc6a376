#include "server/serve/serve.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "server/http/request_head.h"
#include "server/preview/preview_http.h"
#include "server/serve/address_limit.h"
#include "server/serve/head_watch.h"
#include "server/serve/request_log.h"
#include "server/serve/routes.h"
#include "server/serve/served_file.h"

namespace skindbserver {

namespace {

// Free heap memory the allocator keeps rather than trims (see Serve).
constexpr int kKeptFreeBytes = 8 * 1024 * 1024;

struct Server {
  int outFd = -1;
  std::string prefix;
  MHD_Response* notFound = nullptr;
  MHD_Response* tooLarge = nullptr;
  MHD_Response* badFraming = nullptr;     // 400
  MHD_Response* unknownCoding = nullptr;  // 501
  std::optional<HeadWatch> heads;
  std::optional<RequestLogWriter> log;
  // Bytes of small files held in memory by responses not yet sent.
  std::atomic<std::size_t> heldBytes{0};
  std::unique_ptr<PreviewService> previews;  // with --previews
  AddressLimit perAddress{kMaxConnectionsPerAddress};
  // Connections held before the oldest idle one is closed for a new one;
  // the library's own limit is kConnectionSlack above it.
  unsigned connectionCap = kMaxConnections;
  // The library's limit, counted across the event loops.
  unsigned connectionLimit = kMaxConnections;
};

// Per request: how many body bytes arrived (the date request only).
struct Request {
  std::size_t bodyBytes = 0;
  std::unique_ptr<PreviewUpload> preview;
};

// The time of a log line, formatted once a second per thread.
const char* LogTime() {
  thread_local std::time_t second = -1;
  thread_local char when[32];
  const std::time_t now = std::time(nullptr);
  if (now != second) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    second = now;
  }
  return when;
}

// The log of the running server. Log is a plain function because the
// preview routes are handed it as one.
std::atomic<RequestLogWriter*> runningLog{nullptr};

void Log(MHD_Connection* c, const char* method, const char* url, unsigned status,
         std::uint64_t bytes) {
  char peer[INET6_ADDRSTRLEN] = "?";
  if (const MHD_ConnectionInfo* info =
          MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
      info && info->client_addr) {
    const sockaddr* a = info->client_addr;
    if (a->sa_family == AF_INET)
      inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, peer, sizeof peer);
    else if (a->sa_family == AF_INET6)
      inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, peer, sizeof peer);
  }
  // The path is the client's text: control characters would forge lines.
  std::string path(url, strnlen(url, 300));
  for (char& ch : path)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  std::string m(method, strnlen(method, 16));
  for (char& ch : m)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F) ch = '?';
  char line[512];
  const int n =
      std::snprintf(line, sizeof line, "%s %s %s %s %u %llu\n", LogTime(), peer, m.c_str(),
                    path.c_str(), status, static_cast<unsigned long long>(bytes));
  RequestLogWriter* log = runningLog.load(std::memory_order_acquire);
  if (n > 0 && log) log->Add(std::string_view(line, std::min(sizeof line - 1, std::size_t(n))));
}

// A preview body's pace: the head deadline's watch ends it when overdue.
void PaceBody(MHD_Connection* c, std::chrono::steady_clock::time_point due) {
  if (const MHD_ConnectionInfo* info =
          MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT))
    HeadWatch::Due(info->socket_context, due);
}

MHD_Result Queue(MHD_Connection* c, const char* method, const char* url, unsigned status,
                 MHD_Response* response, std::uint64_t bytes) {
  Log(c, method, url, status, bytes);
  return MHD_queue_response(c, status, response);
}

// What a hardened static site sends with everything: the gallery's pages
// have no inline script or style and fetch only from the site itself, and
// no answer is to be taken for another type than the one it declares.
void AddSiteHeaders(MHD_Response* r) {
  MHD_add_response_header(r, "Content-Security-Policy", "default-src 'self'");
  MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
}

MHD_Result SendFile(Server& s, MHD_Connection* c, const char* method, const char* url,
                    const char* folder, const char* name, const char* type) {
  std::uint64_t size = 0;
  const int fd = OpenInside(s.outFd, folder, name, &size);
  if (fd < 0) return Queue(c, method, url, MHD_HTTP_NOT_FOUND, s.notFound, 10);
  MHD_Response* r = FileResponse(fd, size, &s.heldBytes);
  if (!r) return MHD_NO;
  MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, type);
  AddSiteHeaders(r);
  const MHD_Result queued = Queue(c, method, url, MHD_HTTP_OK, r, size);
  MHD_destroy_response(r);
  return queued;
}

MHD_Result Answer(void* cls, MHD_Connection* c, const char* url, const char* method,
                  const char* /*version*/, const char* upload, std::size_t* uploadSize,
                  void** requestContext) {
  Server& s = *static_cast<Server*>(cls);
  const bool first = *requestContext == nullptr;
  if (first) {
    // The head is complete: the head deadline no longer applies.
    if (const MHD_ConnectionInfo* info =
            MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT))
      HeadWatch::HeadArrived(info->socket_context);
  }
  const Route route = MatchRoute(s.prefix, method, url, s.previews != nullptr);

  // A body whose end is in doubt, or in a coding the library cannot read,
  // is refused with the head (and the connection closed), not waited for.
  if (first) {
    if (const unsigned refusal = BodyFramingRefusal(c))
      return Queue(c, method, url, refusal, refusal == 400 ? s.badFraming : s.unknownCoding,
                   refusal == 400 ? 12 : 16);
  }
  if (route.kind == Route::Kind::PreviewScript) {
    if (first) *requestContext = new Request;
    return AnswerPreviewScript(c, url, method, first, &Log);
  }
  if (route.kind == Route::Kind::Preview) {
    if (first) *requestContext = new Request;
    return AnswerPreview(*s.previews, c, url, method, upload, uploadSize, first,
                         static_cast<Request*>(*requestContext)->preview, &Log, &PaceBody);
  }
  const bool date = route.kind == Route::Kind::Date;
  if (first) {
    // Only the date request takes a body, a small one (a form the client
    // leaves empty). A body refused here is not read: the connection closes
    // after the answer.
    if (date ? DeclaredLength(c) > kDateBodyBytes : HasBody(c))
      return Queue(c, method, url, MHD_HTTP_CONTENT_TOO_LARGE, s.tooLarge, 18);
    // Answers are given on the next call: one queued with the head alone
    // would close a kept-alive connection.
    *requestContext = new Request;
    return MHD_YES;
  }
  if (*uploadSize != 0) {
    auto* request = static_cast<Request*>(*requestContext);
    request->bodyBytes += *uploadSize;
    *uploadSize = 0;
    // A streamed body past the cap: the connection is dropped.
    return date && request->bodyBytes <= kDateBodyBytes ? MHD_YES : MHD_NO;
  }
  if (date) return SendFile(s, c, method, url, "", "getskindbdate.php", "text/plain");
  if (route.kind == Route::Kind::File)
    return SendFile(s, c, method, url, route.folder, route.name, route.type);
  return Queue(c, method, url, MHD_HTTP_NOT_FOUND, s.notFound, 10);
}

void Completed(void* cls, MHD_Connection* c, void** requestContext,
               MHD_RequestTerminationCode why) {
  // The idle timeout counts from the library's own clock, which can end a
  // stalled upload a moment before its body was due by ours: it is late all
  // the same.
  auto* request = static_cast<Request*>(*requestContext);
  if (request && request->preview && why == MHD_REQUEST_TERMINATED_TIMEOUT_REACHED)
    request->preview->timedOut = true;
  delete request;
  *requestContext = nullptr;
  // On a kept-alive connection the next head is due within the deadline too.
  Server& s = *static_cast<Server*>(cls);
  if (const MHD_ConnectionInfo* info =
          MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT))
    s.heads->AwaitHead(info->socket_context);
}

// The library calls CLOSED before it closes the socket.
void ConnectionEvent(void* cls, MHD_Connection* c, void** socketContext,
                     MHD_ConnectionNotificationCode event) {
  Server& s = *static_cast<Server*>(cls);
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (event == MHD_CONNECTION_NOTIFY_STARTED) {
    if (info) {
      s.perAddress.Started(info->connect_fd);
      s.heads->Opened(info->connect_fd, socketContext);
    }
    // Past the cap, the connection that has waited longest for a head makes
    // room: idle connections cannot keep new clients out.
    if (s.heads->Open() > s.connectionCap) s.heads->CloseOldestIdle();
  } else {
    if (info) s.perAddress.Closed(info->connect_fd);
    s.heads->Closed(socketContext);
  }
}

// Asked by a loop for each connection it accepts, before setting it up:
// the connections of all loops together stay within the library's limit
// (each loop's own limit is the whole of it, so a connection the kernel
// gives to a busy loop is taken while the server has room), and each peer
// address within its bound.
MHD_Result AdmitPeer(void* cls, const sockaddr* address, socklen_t length) {
  Server& s = *static_cast<Server*>(cls);
  if (s.heads->Open() >= s.connectionLimit) return MHD_NO;
  return s.perAddress.Admit(address, length) ? MHD_YES : MHD_NO;
}

// A listening socket on `address`; SO_REUSEPORT for one of a loop's own.
// -1 with errno set when it cannot be had.
int ListenOn(const addrinfo& address, bool shared) {
  const int fd = socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                        address.ai_protocol);
  if (fd < 0) return -1;
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (shared) setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  if (bind(fd, address.ai_addr, address.ai_addrlen) != 0 || (shared && listen(fd, 1024) != 0)) {
    const int why = errno;
    close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

int PortOf(int fd) {
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

void SetPort(addrinfo& address, int port) {
  if (address.ai_family == AF_INET6)
    reinterpret_cast<sockaddr_in6*>(address.ai_addr)->sin6_port =
        htons(static_cast<std::uint16_t>(port));
  else
    reinterpret_cast<sockaddr_in*>(address.ai_addr)->sin_port =
        htons(static_cast<std::uint16_t>(port));
}

// One listening socket per event loop, all on one address and port with
// SO_REUSEPORT: the kernel hands each new connection to one socket, so one
// loop wakes for it and accepts it, where loops sharing one socket all woke
// and raced for it. SO_REUSEADDR, so a restart binds at once over
// connections still in TIME_WAIT. A port another socket listens on stays
// refused: the port is first bound by a socket without SO_REUSEPORT, which
// shares with nothing (and picks the port when any free one is asked for),
// and only then taken by the loops' sockets. A backlog that absorbs bursts
// on each. Empty after saying why not.
std::vector<int> Listen(const ServeOptions& o, unsigned loops, int* port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(o.port);
  const auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "tavrel-skindb serve: error: cannot listen on %s:%d%s\n", o.host.c_str(),
                 o.port, why.c_str());
    return std::vector<int>();
  };
  if (const int rc = getaddrinfo(o.host.c_str(), service.c_str(), &hints, &found); rc != 0)
    return fail(std::string(": ") + gai_strerror(rc));
  int why = 0;
  std::vector<int> fds;
  for (addrinfo* a = found; a && fds.empty(); a = a->ai_next) {
    const int probe = ListenOn(*a, false);
    if (probe < 0) {
      why = errno;
      continue;
    }
    *port = PortOf(probe);
    close(probe);
    SetPort(*a, *port);
    while (fds.size() < loops) {
      const int fd = ListenOn(*a, true);
      if (fd < 0) {
        why = errno;
        for (int f : fds) close(f);
        fds.clear();
        break;
      }
      fds.push_back(fd);
    }
  }
  freeaddrinfo(found);
  if (fds.empty())
    return fail(why == EADDRINUSE ? ": address in use (another server listens on that port)"
                : why != 0        ? ": " + std::string(std::strerror(why))
                                  : "");
  return fds;
}

// Raises the open-file limit to what the connection limit needs (each
// connection is a socket and, while it downloads, a file); the library's
// limit, kConnectionSlack above the cap where idle connections make room.
unsigned ConnectionLimit() {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 100;
  const rlim_t wanted = 2 * (kMaxConnections + kConnectionSlack) + 64;
  if (files.rlim_cur < wanted) {
    files.rlim_cur = std::min(wanted, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  const rlim_t room = files.rlim_cur > 64 ? (files.rlim_cur - 64) / 2 : 1;
  return static_cast<unsigned>(std::min<rlim_t>(kMaxConnections + kConnectionSlack, room));
}

}  // namespace

bool IsServePath(const std::string& path, std::string* why) {
  const auto refuse = [why](const char* text) {
    *why = text;
    return false;
  };
  if (path.empty() || path.front() != '/' || path.back() != '/')
    return refuse("it must start and end with \"/\"");
  if (path.size() > 200) return refuse("it is longer than 200 characters");
  // RFC 3986's characters of a path segment, less "%": what is matched is
  // the path as written, never a decoded or encoded form.
  static constexpr std::string_view kAllowed =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~!$&'()*+,;=:@/";
  for (char c : path)
    if (kAllowed.find(c) == std::string_view::npos)
      return refuse(
          "it may hold only letters, digits, \"/\" and -._~!$&'()*+,;=:@ (no \"%\", \"?\", "
          "\"#\", blank or control character)");
  for (std::size_t start = 1; start < path.size();) {
    const std::size_t end = path.find('/', start);
    const std::string_view segment(path.data() + start, end - start);
    if (segment.empty()) return refuse("it holds an empty segment (\"//\")");
    if (segment == "." || segment == "..") return refuse("it holds a \".\" or \"..\" segment");
    start = end + 1;
  }
  return true;
}

namespace {

// The event loops: one per core the process may run on (at least 2, at
// most 8).
unsigned EventLoops() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int usable = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 2;
  return static_cast<unsigned>(std::clamp(usable, 2, 8));
}

// The library's daemons, one event loop each on a listening socket of its
// own, with the connection limit and the per-address bound counted across
// all of them, the idle timeout and the cap on the request head. Empty when one cannot start; the
// sockets are theirs from here on.
std::vector<MHD_Daemon*> StartDaemons(Server& s, const std::vector<int>& listenFds) {
  // Previews suspend their connection while a worker draws.
  const unsigned suspend = s.previews ? MHD_ALLOW_SUSPEND_RESUME : 0;
  // Past the cap the oldest idle connection makes room for a new one; the
  // library's limit, kConnectionSlack above it, bounds all loops together.
  const unsigned limit = ConnectionLimit();
  s.connectionCap = limit > 2 * kConnectionSlack ? limit - kConnectionSlack : limit / 2;
  s.connectionLimit = limit;
  std::vector<MHD_Daemon*> daemons;
  for (std::size_t i = 0; i < listenFds.size(); ++i) {
    MHD_Daemon* d = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_TURBO | suspend, 0,
                                     &AdmitPeer, &s, &Answer, &s,                         //
                                     MHD_OPTION_LISTEN_SOCKET, listenFds[i],              //
                                     MHD_OPTION_CONNECTION_LIMIT, limit,                  //
                                     MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,         //
                                     MHD_OPTION_CONNECTION_MEMORY_LIMIT, kHeadBytes,      //
                                     MHD_OPTION_NOTIFY_COMPLETED, &Completed, &s,         //
                                     MHD_OPTION_NOTIFY_CONNECTION, &ConnectionEvent, &s,  //
                                     MHD_OPTION_SIGPIPE_HANDLED_BY_APP, 1,                //
                                     MHD_OPTION_END);
    if (!d) {
      for (MHD_Daemon* started : daemons) MHD_stop_daemon(started);
      for (std::size_t j = i; j < listenFds.size(); ++j) close(listenFds[j]);
      return {};
    }
    daemons.push_back(d);
  }
  return daemons;
}

}  // namespace

int Serve(const ServeOptions& o) {
  Server s;
  s.prefix = o.path;
  s.outFd = open(o.outDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::uint64_t dateSize = 0;
  const int date = s.outFd < 0 ? -1 : OpenInside(s.outFd, "", "getskindbdate.php", &dateSize);
  if (date < 0) {
    std::fprintf(
        stderr,
        "tavrel-skindb serve: error: %s holds no skin database (run tavrel-skindb build first)\n",
        o.outDir.c_str());
    if (s.outFd >= 0) close(s.outFd);
    return 1;
  }
  close(date);
  // SIGINT and SIGTERM are taken by this thread with sigwait; every other
  // thread (the library's included) has them blocked. A peer that goes away
  // mid-download must not end the server with SIGPIPE.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  int port = 0;
  const std::vector<int> listenFds = Listen(o, EventLoops(), &port);
  if (listenFds.empty()) {
    close(s.outFd);
    return 1;
  }
  static constexpr char kNotFound[] = "Not Found\n";
  static constexpr char kTooLarge[] = "Content Too Large\n";
  static constexpr char kBadFraming[] = "Bad Request\n";
  static constexpr char kUnknownCoding[] = "Not Implemented\n";
  s.notFound = MHD_create_response_from_buffer(sizeof kNotFound - 1, const_cast<char*>(kNotFound),
                                               MHD_RESPMEM_PERSISTENT);
  s.tooLarge = MHD_create_response_from_buffer(sizeof kTooLarge - 1, const_cast<char*>(kTooLarge),
                                               MHD_RESPMEM_PERSISTENT);
  s.badFraming = MHD_create_response_from_buffer(
      sizeof kBadFraming - 1, const_cast<char*>(kBadFraming), MHD_RESPMEM_PERSISTENT);
  s.unknownCoding = MHD_create_response_from_buffer(
      sizeof kUnknownCoding - 1, const_cast<char*>(kUnknownCoding), MHD_RESPMEM_PERSISTENT);
  for (MHD_Response* r : {s.notFound, s.tooLarge, s.badFraming, s.unknownCoding}) {
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    AddSiteHeaders(r);
  }
  for (MHD_Response* r : {s.badFraming, s.unknownCoding})
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");

  // Every connection takes and gives back a block for its request head (and
  // a small file its bytes): with the allocator's default threshold each
  // thread's heap is trimmed again and again, and each trim (madvise) stops
  // every other thread for a TLB flush. Free memory up to this much stays
  // with the process; what it holds is still bounded by the connection limit.
  mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
  s.heads.emplace(std::chrono::seconds(kHeadSeconds));
  s.log.emplace(STDOUT_FILENO);
  runningLog.store(&*s.log, std::memory_order_release);
  if (o.previews) s.previews = std::make_unique<PreviewService>(PreviewLimits{});
  const std::vector<MHD_Daemon*> daemons = StartDaemons(s, listenFds);
  if (daemons.empty()) {
    std::fprintf(stderr, "tavrel-skindb serve: error: cannot start the HTTP server\n");
    close(s.outFd);
    return 1;
  }
  std::printf("tavrel-skindb: serving %s on http://%s:%d%s\n", o.outDir.c_str(), o.host.c_str(),
              port, o.path.c_str());
  std::fflush(stdout);

  int signalled = 0;
  sigwait(&stopSignals, &signalled);
  // Suspended previews are answered (and resumed) before the daemons stop.
  if (s.previews) s.previews->Stop();
  // Stopping closes every connection, however far its request got.
  for (MHD_Daemon* d : daemons) MHD_stop_daemon(d);
  s.heads->Stop();
  runningLog.store(nullptr, std::memory_order_release);
  s.log->Stop();
  MHD_destroy_response(s.notFound);
  MHD_destroy_response(s.tooLarge);
  MHD_destroy_response(s.badFraming);
  MHD_destroy_response(s.unknownCoding);
  close(s.outFd);
  std::printf("tavrel-skindb: stopped\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace skindbserver

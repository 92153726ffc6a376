#include "server/preview/preview_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "server/http/request_head.h"
#include "server/preview/preview_page.h"

namespace skindbserver {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

bool IsPreviewClock(const char* t) {
  if (std::strlen(t) != 8 || t[2] != ':' || t[5] != ':') return false;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (t[i] < '0' || t[i] > '9') return false;
  const auto two = [t](int at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
  return two(0) < 24 && two(3) < 60 && two(6) < 60;
}

namespace {

// The client's address as text: the key of its share of the service.
std::string AddressOf(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return "?";
  const sockaddr* a = info->client_addr;
  char text[INET6_ADDRSTRLEN] = "?";
  if (a->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
  else if (a->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
  return text;
}

// Whether the client closed its end (or the connection broke).
bool PeerLeft(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (!info) return false;
  pollfd p{info->connect_fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

MHD_Result Send(MHD_Connection* c, const char* method, const char* url, unsigned status,
                const std::string& body, const char* type, RequestLog log) {
  MHD_Response* r = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()),
                                                    MHD_RESPMEM_MUST_COPY);
  if (!r) return MHD_NO;
  MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, type);
  MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
  if (status == MHD_HTTP_SERVICE_UNAVAILABLE)
    MHD_add_response_header(r, MHD_HTTP_HEADER_RETRY_AFTER, "1");
  if (status == MHD_HTTP_METHOD_NOT_ALLOWED)
    MHD_add_response_header(r, MHD_HTTP_HEADER_ALLOW, "GET, HEAD, POST");
  if (std::string_view(type).substr(0, 9) == "text/html")
    MHD_add_response_header(r, "Content-Security-Policy", kPreviewPagePolicy);
  log(c, method, url, status, body.size());
  const MHD_Result queued = MHD_queue_response(c, status, r);
  MHD_destroy_response(r);
  return queued;
}

MHD_Result SendAnswer(MHD_Connection* c, const char* method, const char* url,
                      const PreviewAnswer& a, RequestLog log) {
  return Send(c, method, url, a.status, a.body, "application/json", log);
}

// The head of a POST: refused at once (too large, no place free, a bad
// clock) or admitted, its state made.
MHD_Result AdmitUpload(PreviewService& service, MHD_Connection* c, const char* url,
                       const char* method, std::unique_ptr<PreviewUpload>& upload, RequestLog log,
                       BodyPace pace) {
  const std::string cap = std::to_string(kMaxPreviewUploadBytes >> 20) + " MiB";
  if (DeclaredLength(c) > kMaxPreviewUploadBytes)
    return SendAnswer(c, method, url,
                      PreviewError(MHD_HTTP_CONTENT_TOO_LARGE, "a skin archive may be " + cap),
                      log);
  const char* clock = MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, "clock");
  if (clock && !IsPreviewClock(clock))
    return SendAnswer(c, method, url,
                      PreviewError(MHD_HTTP_BAD_REQUEST, "clock must be a time as HH:MM:SS"), log);
  const std::string address = AddressOf(c);
  if (!service.TryAdmit(address))
    return SendAnswer(c, method, url,
                      PreviewError(MHD_HTTP_SERVICE_UNAVAILABLE,
                                   "the preview service is busy; try again in a moment"),
                      log);
  upload = std::make_unique<PreviewUpload>();
  upload->service = &service;
  upload->admitted = true;
  upload->address = address;
  upload->connection = c;
  upload->url = url;
  upload->log = log;
  upload->clock = clock ? clock : "";
  upload->started = Clock::now();
  upload->bodyBy = upload->started + kPreviewUploadTime;
  upload->paceBy = upload->started + kPreviewBodyGrace;
  pace(c, upload->paceBy);
  // A body that stalls altogether ends when it is due, too.
  MHD_set_connection_option(c, MHD_CONNECTION_OPTION_TIMEOUT,
                            static_cast<unsigned>(kPreviewUploadTime.count()));
  return MHD_YES;
}

}  // namespace

MHD_Result AnswerPreview(PreviewService& service, MHD_Connection* c, const char* url,
                         const char* method, const char* data, std::size_t* dataSize, bool first,
                         std::unique_ptr<PreviewUpload>& upload, RequestLog log, BodyPace pace) {
  const std::string_view m(method);
  const bool post = m == MHD_HTTP_METHOD_POST;
  if (!post) {
    const bool get = m == MHD_HTTP_METHOD_GET || m == MHD_HTTP_METHOD_HEAD;
    // Refused with the head (a body sent along is not read, the connection
    // closes); the page is sent on the next call, as one queued with the
    // head alone would close a kept-alive connection.
    if (first && !get)
      return SendAnswer(c, method, url,
                        PreviewError(MHD_HTTP_METHOD_NOT_ALLOWED, "GET the page or POST a ZIP"),
                        log);
    if (first && HasBody(c))
      return SendAnswer(c, method, url,
                        PreviewError(MHD_HTTP_CONTENT_TOO_LARGE, "a GET takes no body"), log);
    if (first) return MHD_YES;
    return Send(c, method, url, MHD_HTTP_OK, PreviewPage(), "text/html; charset=utf-8", log);
  }
  if (first) return AdmitUpload(service, c, url, method, upload, log, pace);
  if (!upload) return MHD_NO;
  if (*dataSize != 0) {
    // A body that trickles past its time, or grows past the cap without a
    // Content-Length that said so, ends the connection.
    const bool late = Clock::now() > upload->bodyBy;
    if (late || upload->body.size() + *dataSize > kMaxPreviewUploadBytes) {
      log(c, method, url, late ? MHD_HTTP_REQUEST_TIMEOUT : MHD_HTTP_CONTENT_TOO_LARGE, 0);
      upload->logged = true;
      return MHD_NO;
    }
    // Bodies in memory are bounded in all: one past the budget is cut.
    if (!service.Hold(*dataSize)) {
      log(c, method, url, MHD_HTTP_SERVICE_UNAVAILABLE, 0);
      upload->logged = true;
      return MHD_NO;
    }
    upload->body.append(data, *dataSize);
    *dataSize = 0;
    // The next bytes are due when the body would fall below the rate.
    upload->paceBy = upload->started + kPreviewBodyGrace +
                     std::chrono::milliseconds(upload->body.size() * 1000 / kPreviewMinBodyRate);
    pace(c, upload->paceBy);
    return MHD_YES;
  }
  if (!upload->submitted) {
    upload->submitted = true;
    upload->admitted = false;  // the job has it now
    pace(c, {});               // the worker may take its time; the client waits
    MHD_suspend_connection(c);
    PreviewUpload* u = upload.get();
    service.Submit(u->address, std::move(u->body), u->clock, [u, c](PreviewAnswer answer) {
      {
        std::lock_guard lock(u->mutex);
        u->answer = std::move(answer);
        u->answered = true;
      }
      MHD_resume_connection(c);
    });
    return MHD_YES;
  }
  std::lock_guard lock(upload->mutex);
  if (!upload->answered) return MHD_YES;
  upload->logged = true;
  // A suspended connection is not watched: a client that left while its
  // skin was drawn is seen only now, and logged as one that gave up.
  if (PeerLeft(c)) {
    log(c, method, url, PreviewUpload::kClientClosed, 0);
    return MHD_NO;
  }
  return SendAnswer(c, method, url, upload->answer, log);
}

MHD_Result AnswerPreviewScript(MHD_Connection* c, const char* url, const char* method, bool first,
                               RequestLog log) {
  const std::string_view m(method);
  if (first && m != MHD_HTTP_METHOD_GET && m != MHD_HTTP_METHOD_HEAD)
    return SendAnswer(c, method, url,
                      PreviewError(MHD_HTTP_METHOD_NOT_ALLOWED, "the page's script is only read"),
                      log);
  if (first && HasBody(c))
    return SendAnswer(c, method, url,
                      PreviewError(MHD_HTTP_CONTENT_TOO_LARGE, "a GET takes no body"), log);
  if (first) return MHD_YES;
  return Send(c, method, url, MHD_HTTP_OK, PreviewScript(), "text/javascript; charset=utf-8", log);
}

}  // namespace skindbserver

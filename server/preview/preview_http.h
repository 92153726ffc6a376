#pragma once
// PATH/preview of `tavrel-skindb serve --previews`: GET shows the upload
// page, POST takes a skin ZIP as the request body (Content-Type
// application/zip or any other; the bytes are what counts) and answers the
// preview service's JSON. `?clock=HH:MM:SS` fixes the clock the views show.
// The body is capped (refused by its Content-Length, and cut off while
// read), must arrive within kPreviewUploadTime and keep kPreviewMinBodyRate
// after kPreviewBodyGrace (a connection whose next bytes are overdue is
// ended by the server's watchdog); while a worker draws, the connection is
// suspended, so no server thread waits for it.
#include <microhttpd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "server/preview/preview_service.h"

namespace skindbserver {

inline constexpr const char* kPreviewPath = "preview";
inline constexpr const char* kPreviewScriptPath = "preview.js";  // the page's script

// The server's one line per request.
using RequestLog = void (*)(MHD_Connection*, const char* method, const char* url, unsigned status,
                            std::uint64_t bytes);
// The server ends the connection unless more of it arrives by `due`; a
// default time_point clears the deadline.
using BodyPace = void (*)(MHD_Connection*, std::chrono::steady_clock::time_point due);

// What one preview request holds between the library's calls.
struct PreviewUpload {
  PreviewService* service = nullptr;
  bool admitted = false;  // and not yet passed on to a job
  std::string address;    // the client's
  // A request that ends unanswered gets its log line when the library ends
  // it (the connection still exists then): 408 when its body was late (the
  // idle timeout closed it), else 499 as nginx logs a client that gave up.
  MHD_Connection* connection = nullptr;
  std::string url;
  RequestLog log = nullptr;
  bool logged = false;
  bool submitted = false;
  bool timedOut = false;  // the library's idle timeout ended the connection
  std::string body, clock;
  std::chrono::steady_clock::time_point started, bodyBy, paceBy;
  std::mutex mutex;  // the answer is written by a worker thread
  bool answered = false;
  PreviewAnswer answer;

  PreviewUpload() = default;
  PreviewUpload(const PreviewUpload&) = delete;
  PreviewUpload& operator=(const PreviewUpload&) = delete;
  ~PreviewUpload() {
    if (admitted) service->Release(address, body.size());
    const auto now = std::chrono::steady_clock::now();
    if (!logged && log)
      log(connection, "POST", url.c_str(),
          !submitted && (timedOut || now >= bodyBy || now >= paceBy) ? 408 : kClientClosed, 0);
  }
  static constexpr unsigned kClientClosed = 499;
};

// Answers one call of the library for PATH/preview. `first` is the call with
// the request head; `upload` keeps the request's state between the calls.
MHD_Result AnswerPreview(PreviewService& service, MHD_Connection* c, const char* url,
                         const char* method, const char* data, std::size_t* dataSize, bool first,
                         std::unique_ptr<PreviewUpload>& upload, RequestLog log, BodyPace pace);

// Whether `text` is a clock as `?clock=` takes it: HH:MM:SS, 00:00:00 to
// 23:59:59.
bool IsPreviewClock(const char* text);

// Answers one call of the library for PATH/preview.js, the page's script.
MHD_Result AnswerPreviewScript(MHD_Connection* c, const char* url, const char* method, bool first,
                               RequestLog log);

}  // namespace skindbserver

#pragma once
// The skin database's own small HTTP/1.1 client: one form POST over a plain
// TCP connection, the response taken apart by hand (Content-Length or
// chunked). The end of a response is recognised by 500 ms of silence, never
// by the server closing the connection; the wait for the first data is the
// responseTimeout setting.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "os/input_limits.h"

namespace skindb {

// Result of a request whose connection could not be opened.
inline constexpr const char* kErrorResult = "[error]";
// Default HeaderValue uses for a header the response does not carry.
inline constexpr const char* kNotFound = "[notfound]";
// A response is cut off at this many bytes: nothing grows without bound.
using os::kMaxResponseBytes;
// Silence that ends a response once data has arrived.
inline constexpr int kIdleLimitMs = 500;

// Sends "POST serverPath+resource" to serverHost:serverPort (read from
// state::App()) and returns the decoded body, or "[error]" when no
// connection could be opened. Blocks until the response is complete.
std::string PostRequest(const std::string& resource, const std::string& formBody);

// The same, asking `keepGoing` several times a second while it connects and
// waits; once it says false the request is given up ("[error]" when still
// connecting, else what had arrived). A browser loader stops so when its
// window closes.
std::string PostRequest(const std::string& resource, const std::string& formBody,
                        const std::function<bool()>& keepGoing);

// The request bytes PostRequest sends for these settings.
std::string BuildPostRequest(const std::string& host, const std::string& path,
                             const std::string& resource, const std::string& formBody);

// Takes a whole received response apart: header block before the first
// CR LF CR LF, body after it, cut to Content-Length or decoded when chunked.
std::string ResponseBody(const std::string& response);

// The value of the first header line whose name is exactly `name`
// (case-sensitive), blanks trimmed; `fallback` when there is none.
std::string HeaderValue(const std::string& headerBlock, const std::string& name,
                        const std::string& fallback);

// Joins the chunks of a chunked body; stops at a size of 0, at a size line
// that is not hexadecimal digits, or where the data ends (a last chunk
// longer than the data left keeps what is there).
std::string DecodeChunked(const std::string& body);

}  // namespace skindb

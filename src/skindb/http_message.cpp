// The messages of the skin database's HTTP client: the request it sends and
// the response taken apart, the same on every platform.
#include <algorithm>
#include <string>

#include "skindb/http_client.h"
#include "state/hex.h"

namespace skindb {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool AllOf(const std::string& text, bool (*accept)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), accept);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Waits until `fd` is ready for `events` (or has hung up) or `timeoutMs` has
// passed: 1 ready, 0 timed out, -1 poll failed.
}  // namespace

std::string BuildPostRequest(const std::string& host, const std::string& path,
                             const std::string& resource, const std::string& formBody) {
  std::string request;
  request += "POST " + path + resource + " HTTP/1.1" + kLineEnd;
  request += "Host: " + host + kLineEnd;
  request += "Content-Length: " + std::to_string(formBody.size()) + kLineEnd;
  request += std::string("Content-Type: application/x-www-form-urlencoded") + kLineEnd;
  request += kLineEnd;
  // The body is a line of its own: an empty body still ends with CR LF.
  request += formBody + kLineEnd;
  return request;
}

std::string HeaderValue(const std::string& headerBlock, const std::string& name,
                        const std::string& fallback) {
  std::size_t begin = 0;
  while (begin <= headerBlock.size()) {
    std::size_t end = headerBlock.find(kLineEnd, begin);
    if (end == std::string::npos) end = headerBlock.size();
    const std::string line = headerBlock.substr(begin, end - begin);
    const auto colon = line.find(':');
    if (colon != std::string::npos && TrimBlanks(line.substr(0, colon)) == name)
      return TrimBlanks(line.substr(colon + 1));
    begin = end + 2;
  }
  return fallback;
}

std::string DecodeChunked(const std::string& body) {
  std::string result;
  std::size_t pos = 0;
  for (;;) {
    const auto lineEnd = body.find(kLineEnd, pos);
    const std::string sizeLine =
        body.substr(pos, lineEnd == std::string::npos ? std::string::npos : lineEnd - pos);
    // Hexadecimal digits only, and no more than 32 bits of them (HexToInt
    // would wrap a longer line round to a small size).
    if (!AllOf(sizeLine, IsHexDigit) || sizeLine.size() > 8 || lineEnd == std::string::npos) break;
    const std::int32_t size = state::HexToInt(sizeLine);
    if (size <= 0) break;
    pos = lineEnd + 2;
    // A chunk longer than what is left keeps what did arrive: the response
    // ended early, and nothing follows it.
    if (static_cast<std::size_t>(size) >= body.size() - pos) {
      result.append(body, pos, std::string::npos);
      break;
    }
    result.append(body, pos, static_cast<std::size_t>(size));
    pos += static_cast<std::size_t>(size);
    if (body.compare(pos, 2, kLineEnd) == 0) pos += 2;
  }
  return result;
}

std::string ResponseBody(const std::string& response) {
  const auto split = response.find("\r\n\r\n");
  // No end of the headers: no body arrived.
  if (split == std::string::npos) return {};
  const std::string headers = response.substr(0, split);
  std::string body = response.substr(split + 4);
  const std::string length = HeaderValue(headers, "Content-Length", kNotFound);
  // Content-Length counts bytes; a value that is not a number is ignored.
  if (length != kNotFound && AllOf(length, IsDigit)) {
    if (length.size() < 10)
      body.resize(std::min(body.size(), static_cast<std::size_t>(std::stoul(length))));
    return body;
  }
  if (HeaderValue(headers, "Transfer-Encoding", kNotFound) == "chunked") return DecodeChunked(body);
  return body;
}

}  // namespace skindb

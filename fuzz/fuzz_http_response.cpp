// HTTP responses as PostRequest takes them apart: the header block, the
// Content-Length cut, chunked decoding and HeaderValue, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "skindb/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string response(reinterpret_cast<const char*>(data), size);
  const std::string body = skindb::ResponseBody(response);
  // The body is never longer than what followed the headers.
  if (body.size() > response.size()) std::abort();
  if (skindb::DecodeChunked(response).size() > response.size()) std::abort();
  skindb::HeaderValue(response, "Content-Length", "[notfound]");
  return 0;
}

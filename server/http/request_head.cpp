#include "server/http/request_head.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace skindbserver {

std::size_t DeclaredLength(MHD_Connection* c) {
  const char* v = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (!v) return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long long n = std::strtoull(v, &end, 10);
  if (errno != 0 || end == v || *end != '\0') return SIZE_MAX;
  return n > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(n);
}

bool HasBody(MHD_Connection* c) {
  return DeclaredLength(c) != 0 ||
         MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
}

}  // namespace skindbserver

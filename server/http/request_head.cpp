#include "server/http/request_head.h"

#include <strings.h>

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

unsigned BodyFramingRefusal(MHD_Connection* c) {
  struct Count {
    int lengths = 0, codings = 0;
    bool chunked = true;
  } count;
  MHD_get_connection_values(
      c, MHD_HEADER_KIND,
      [](void* cls, MHD_ValueKind, const char* key, const char* value) {
        auto& n = *static_cast<Count*>(cls);
        if (strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) ++n.lengths;
        if (strcasecmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) {
          ++n.codings;
          n.chunked = n.chunked && value && strcasecmp(value, "chunked") == 0;
        }
        return MHD_YES;
      },
      &count);
  if (count.lengths > 1 || count.codings > 1 || (count.lengths && count.codings)) return 400;
  return count.chunked ? 0 : 501;
}

}  // namespace skindbserver

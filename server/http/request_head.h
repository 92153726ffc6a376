#pragma once
// What a request's head says of its body.
#include <microhttpd.h>

#include <cstddef>

namespace skindbserver {

// Content-Length as a number; 0 without one, SIZE_MAX when unreadable.
std::size_t DeclaredLength(MHD_Connection* c);
// True when a body follows the head: a Content-Length other than 0, or a
// Transfer-Encoding.
bool HasBody(MHD_Connection* c);
// What the head's framing of its body makes of the request: 0 when it can
// be read; 400 when two Content-Length headers (or one and a
// Transfer-Encoding) leave its end in doubt, which a proxy in front might
// read otherwise; 501 for a transfer coding other than chunked, whose body
// could not be read at all.
unsigned BodyFramingRefusal(MHD_Connection* c);

}  // namespace skindbserver

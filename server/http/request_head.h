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

}  // namespace skindbserver

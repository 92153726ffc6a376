// Winsock: started once per process (WSAStartup) on first use; sockets are
// made non-blocking with ioctlsocket and waited on with WSAPoll.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#include "skindb/tcp_socket.h"

namespace skindb::tcp {

namespace {

bool StartWinsock() {
  static const bool started = [] {
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

}  // namespace

int Poll(Socket socket, bool write, int timeoutMs) {
  WSAPOLLFD p{};
  p.fd = static_cast<SOCKET>(socket);
  p.events = write ? POLLWRNORM : POLLRDNORM;
  const int r = ::WSAPoll(&p, 1, timeoutMs);
  if (r == SOCKET_ERROR) return -1;
  // A failed connect or a closed peer shows as an error or hang-up, which a
  // wait must report as ready, as poll does on POSIX.
  return r > 0 ? 1 : 0;
}

Socket Connect(const std::string& host, int port, const std::function<int(Socket)>& waitConnected) {
  if (host.empty() || port < 1 || port > 65535 || !StartWinsock()) return kNoSocket;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0)
    return kNoSocket;
  SOCKET s = INVALID_SOCKET;
  for (addrinfo* a = list; a && s == INVALID_SOCKET; a = a->ai_next) {
    s = ::WSASocketW(a->ai_family, a->ai_socktype, a->ai_protocol, nullptr, 0,
                     WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) continue;
    u_long nonBlocking = 1;
    bool ok = ::ioctlsocket(s, FIONBIO, &nonBlocking) == 0;
    if (ok) {
      ok = ::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0;
      if (!ok && ::WSAGetLastError() == WSAEWOULDBLOCK &&
          waitConnected(static_cast<Socket>(s)) == 1) {
        int err = 0;
        int len = sizeof err;
        ok = ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len) == 0 &&
             err == 0;
      }
    }
    if (!ok) {
      ::closesocket(s);
      s = INVALID_SOCKET;
    }
  }
  ::freeaddrinfo(list);
  return s == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(s);
}

long SendSome(Socket socket, const char* data, std::size_t size) {
  const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
  const int n = ::send(static_cast<SOCKET>(socket), data, chunk, 0);
  if (n > 0) return n;
  return n == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

long ReceiveSome(Socket socket, char* data, std::size_t size) {
  const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
  const int n = ::recv(static_cast<SOCKET>(socket), data, chunk, 0);
  if (n >= 0) return n;
  return ::WSAGetLastError() == WSAEWOULDBLOCK ? -2 : -1;
}

void Close(Socket socket) { ::closesocket(static_cast<SOCKET>(socket)); }

}  // namespace skindb::tcp

#pragma once
// The few socket operations the skin database's HTTP client needs, as one
// portable set: BSD sockets on POSIX (tcp_socket.cpp), Winsock on Windows
// (tcp_socket_win32.cpp). Every socket is non-blocking.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace skindb::tcp {

using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;

// Waits until the socket is readable (or, with `write`, writable): 1 ready,
// 0 timed out, -1 the wait failed.
int Poll(Socket socket, bool write, int timeoutMs);

// A connection to host:port, trying each of the host's addresses in turn;
// `waitConnected` waits for a connect in progress (its answer as Poll's, or
// another negative number to give up). kNoSocket when none answers.
Socket Connect(const std::string& host, int port, const std::function<int(Socket)>& waitConnected);

// Bytes sent (> 0), 0 when the socket cannot take more now, -1 on failure.
long SendSome(Socket socket, const char* data, std::size_t size);
// Bytes received (> 0), 0 when the peer closed the connection, -2 when
// nothing is there now, -1 on failure.
long ReceiveSome(Socket socket, char* data, std::size_t size);

void Close(Socket socket);

}  // namespace skindb::tcp

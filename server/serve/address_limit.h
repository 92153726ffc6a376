#pragma once
// Connections per peer address, counted across every event loop of the
// server: each loop takes its own new connections (from a listening socket
// of its own), so the bound must be one count that all loops share.
//
// A loop asks Admit for a connection the kernel handed it, before the
// connection is set up; a yes holds a place for that address, which the
// same thread then gives to the connection with Started (or, should the
// connection not come up, takes back at its next Admit). Closed gives the
// place back. The counts are under one lock, held for a lookup and an
// increment.
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace skindbserver {

class AddressLimit {
 public:
  explicit AddressLimit(unsigned perAddress) : perAddress_(perAddress) {}

  bool Admit(const sockaddr* address, socklen_t length);
  void Started(int fd);
  void Closed(int fd);
  // Connections the address of this form holds now (for tests).
  unsigned Held(const sockaddr* address, socklen_t length);

  // The family and the address bytes (4 for IPv4, 16 for IPv6).
  using Key = std::array<std::uint8_t, 17>;
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };

 private:
  void Release(const Key& key);  // with the lock held

  const unsigned perAddress_;
  std::mutex mutex_;
  std::unordered_map<Key, unsigned, KeyHash> held_;
  std::unordered_map<int, Key> byFd_;
};

}  // namespace skindbserver

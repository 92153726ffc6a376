#include "server/serve/address_limit.h"

#include <netinet/in.h>

#include <cstring>
#include <optional>
#include <string_view>

namespace skindbserver {

namespace {

AddressLimit::Key KeyOf(const sockaddr* address, socklen_t length) {
  AddressLimit::Key key{};
  if (address && address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    key[0] = 4;
    std::memcpy(&key[1], &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
  } else if (address && address->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    key[0] = 6;
    std::memcpy(&key[1], &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, 16);
  } else {
    key[0] = 0;  // another family (a local socket): all such peers share one count
  }
  return key;
}

// The place Admit held on this thread, not yet given to a connection.
thread_local std::optional<AddressLimit::Key> pending;
thread_local AddressLimit* pendingOwner = nullptr;

}  // namespace

std::size_t AddressLimit::KeyHash::operator()(const Key& k) const {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(k.data()), k.size()));
}

void AddressLimit::Release(const Key& key) {
  const auto it = held_.find(key);
  if (it != held_.end() && --it->second == 0) held_.erase(it);
}

bool AddressLimit::Admit(const sockaddr* address, socklen_t length) {
  const Key key = KeyOf(address, length);
  const std::lock_guard lock(mutex_);
  if (pending && pendingOwner == this) Release(*pending);  // that one never started
  pending.reset();
  const auto it = held_.find(key);
  if (it != held_.end() && it->second >= perAddress_) return false;
  if (it == held_.end())
    held_.emplace(key, 1);
  else
    ++it->second;
  pending = key;
  pendingOwner = this;
  return true;
}

void AddressLimit::Started(int fd) {
  if (!pending || pendingOwner != this) return;
  const std::lock_guard lock(mutex_);
  byFd_[fd] = *pending;
  pending.reset();
}

void AddressLimit::Closed(int fd) {
  const std::lock_guard lock(mutex_);
  const auto it = byFd_.find(fd);
  if (it == byFd_.end()) return;
  Release(it->second);
  byFd_.erase(it);
}

unsigned AddressLimit::Held(const sockaddr* address, socklen_t length) {
  const Key key = KeyOf(address, length);
  const std::lock_guard lock(mutex_);
  const auto it = held_.find(key);
  return it == held_.end() ? 0 : it->second;
}

}  // namespace skindbserver

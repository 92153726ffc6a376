#include "server/serve/address_limit.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <thread>

namespace {

sockaddr_in V4(const char* text) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, text, &a.sin_addr);
  return a;
}

const sockaddr* Raw(const sockaddr_in& a) { return reinterpret_cast<const sockaddr*>(&a); }

// Places are counted per address across threads (each loop its own); an
// admitted connection that never starts gives its place back at its
// thread's next admission, and a closed one at once.
TEST(AddressLimit, CountsPerAddressAcrossLoops) {
  skindbserver::AddressLimit limit(3);
  const sockaddr_in a = V4("127.0.4.1"), b = V4("127.0.4.2");
  int fd = 100;
  for (int i = 0; i < 3; ++i) {
    std::thread loop([&] {
      ASSERT_TRUE(limit.Admit(Raw(a), sizeof a));
      limit.Started(fd++);
    });
    loop.join();
  }
  EXPECT_FALSE(limit.Admit(Raw(a), sizeof a));
  EXPECT_EQ(limit.Held(Raw(a), sizeof a), 3u);
  EXPECT_TRUE(limit.Admit(Raw(b), sizeof b));  // admitted, never started
  EXPECT_EQ(limit.Held(Raw(b), sizeof b), 1u);
  limit.Closed(101);
  EXPECT_EQ(limit.Held(Raw(b), sizeof b), 1u);
  EXPECT_TRUE(limit.Admit(Raw(a), sizeof a));  // b's place went back first
  EXPECT_EQ(limit.Held(Raw(b), sizeof b), 0u);
  limit.Started(7);
  EXPECT_EQ(limit.Held(Raw(a), sizeof a), 3u);
  limit.Closed(7);
  limit.Closed(7);  // a second close of the same socket changes nothing
  EXPECT_EQ(limit.Held(Raw(a), sizeof a), 2u);
}

}  // namespace

/*
 * Checks loading a shared library at run time in three steps: open it, find its functions, run a
 * start callback. The first test makes one step fail at a time and reads the message from standard
 * error; the second goes through the typed loader, which fills a struct of function pointers and
 * keeps it for later calls.
 */
#include "skindb/lazy_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Libc {
  decltype(&std::strlen) strlen = nullptr;
};

bool BindLibc(const os::DynamicLibrary& library, Libc& f) {
  return library.Resolve("strlen", f.strlen);
}

int starts = 0;
// Calls through the pointer that BindLibc resolved, so it succeeds only if binding came before
// starting.
bool CountStart(const Libc& f) {
  ++starts;
  return f.strlen("abc") == 3;
}

TEST(LazyLibrary, EachStepThatFailsIsSaid) {
  const skindb::LazyLibrary libc = {"libc.so.6", "tests"};
  struct Case {
    // Each case gets one step further than the one before it. The last three share a library, so
    // an earlier failure must not stick to it.
    skindb::LazyLibrary library;
    const char* symbol;
    bool starts, loads;
    const char* says;
  } cases[] = {
      {{"libtavrel-none.so.1", "tests"},
       "strlen",
       true,
       false,
       "tavrel: error: tests need libtavrel-none.so.1"},
      {libc, "tavrel_no_such_function", true, false,
       "tavrel: error: libc.so.6 lacks the functions tests use"},
      {libc, "strlen", false, false, "tavrel: error: libc.so.6 could not be initialised"},
      {libc, "strlen", true, true, ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const bool loaded = skindb::OpenLazyLibrary(
        c.library, [&](const os::DynamicLibrary& l) { return l.Symbol(c.symbol) != nullptr; },
        [&] { return c.starts; });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, c.loads) << c.says;
    // An empty expected text is found at 0 in any output, which is why the successful case also
    // checks that nothing was printed.
    EXPECT_EQ(said.find(c.says), 0u) << said;
    if (c.loads) {
      EXPECT_TRUE(said.empty()) << said;
    }
  }
}

TEST(LazyLibrary, LoadsOnceAndKeepsTheFunctions) {
  const skindb::LazyLibrary libc = {"libc.so.6", "tests"};
  const Libc* first = skindb::LoadLazyLibrary<Libc>(libc, BindLibc, CountStart);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->strlen("four"), 4u);
  EXPECT_EQ(skindb::LoadLazyLibrary<Libc>(libc, BindLibc, CountStart), first);
  EXPECT_EQ(starts, 1);
}

}  // namespace

/*
 * Checks the category filter and the paging arithmetic. Pages count from 1 and hold 20 skins,
 * while positions count from 0.
 */
#include "skindb/paging.h"

#include <gtest/gtest.h>

namespace {

// A field has to equal the id as a whole: "12" does not contain 2, and " 2" fails because of its
// space. Empty fields match nothing, not even 0.
TEST(Paging, CategoryFieldsMatchExactly) {
  struct Case {
    const char* list;
    int id;
    bool in;
  } cases[] = {
      {"2,12", 2, true}, {"2,12", 12, true}, {"2,12", 1, false}, {"2,12,", 12, true},
      {"12", 2, false},  {"", 0, false},     {"1", 1, true},     {"3,,4", 4, true},
      {" 2", 2, false},  {"-1", -1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(skindb::InCategory(c.list, c.id), c.in) << c.list << " " << c.id;
}

TEST(Paging, PagesAndButtons) {
  // First and previous need a page before this one, next and last a page after it. No matches give
  // 0 pages while the current page stays 1, and all four buttons must be off then.
  struct Case {
    int matching, page;
    int pages;
    bool first, previous, next, last;
  } cases[] = {
      {41, 1, 3, false, false, true, true},  {41, 2, 3, true, true, true, true},
      {41, 3, 3, true, true, false, false},  {20, 1, 1, false, false, false, false},
      {21, 2, 2, true, true, false, false},  {1, 1, 1, false, false, false, false},
      {0, 1, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    const int pages = skindb::PageCount(c.matching);
    EXPECT_EQ(pages, c.pages) << c.matching;
    const skindb::PagingButtons b = skindb::PagingButtonStates(c.page, pages);
    EXPECT_EQ(b.first, c.first) << c.matching << "/" << c.page;
    EXPECT_EQ(b.previous, c.previous) << c.matching << "/" << c.page;
    EXPECT_EQ(b.next, c.next) << c.matching << "/" << c.page;
    EXPECT_EQ(b.last, c.last) << c.matching << "/" << c.page;
  }
  // Page 3 of 41 covers the one position 40.
  int shown = 0;
  // Adds each bool as 0 or 1; page 3 would span positions 40 to 59, and 41 matches end at 40.
  for (int position = 0; position < 41; ++position) shown += skindb::OnPage(position, 3);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(skindb::OnPage(40, 3));
  EXPECT_FALSE(skindb::OnPage(39, 3));
}

}  // namespace

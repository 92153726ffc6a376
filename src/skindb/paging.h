#pragma once
// Which skins a page of the browser shows, and the paging controls' states.
#include <cstdint>
#include <string_view>

namespace skindb {

constexpr int kSkinsPerPage = 20;

// True when the comma-separated category list holds the id, in decimal, as
// one of its fields (exact text comparison; the list is read as if it ended
// with ",", so a trailing "," changes nothing).
bool InCategory(std::string_view categoryList, std::int32_t categoryId);

// Pages needed for `matching` skins (0 for none).
int PageCount(int matching);

// Positions (counted from 0 among the matching skins) that page n covers.
constexpr int FirstOnPage(int page) { return (page - 1) * kSkinsPerPage; }
constexpr bool OnPage(int position, int page) {
  return position >= FirstOnPage(page) && position < FirstOnPage(page) + kSkinsPerPage;
}

// Enabled states of "<<", "<", ">" and ">>" for page `page` of `pageCount`
// (all disabled without pages).
struct PagingButtons {
  bool first = false, previous = false, next = false, last = false;
};
PagingButtons PagingButtonStates(int page, int pageCount);

}  // namespace skindb

/*
 * Decides which skins belong to a category, how many pages they fill and which paging buttons
 * work.
 */
#include "skindb/paging.h"

#include <string>

namespace skindb {

bool InCategory(std::string_view list, std::int32_t categoryId) {
  const std::string id = std::to_string(categoryId);
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    // Whole entries are compared, blanks included: id 1 is not found in "12,31".
    if (list.substr(start, comma - start) == id) return true;
    start = comma + 1;
  }
  return false;
}

int PageCount(int matching) {
  // Rounds up, so a partly filled last page counts.
  return matching <= 0 ? 0 : (matching + kSkinsPerPage - 1) / kSkinsPerPage;
}

PagingButtons PagingButtonStates(int page, int pageCount) {
  if (pageCount <= 0) return {};
  return {page != 1, page != 1, page != pageCount, page != pageCount};
}

}  // namespace skindb

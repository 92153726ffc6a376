#pragma once
// The word a mistyped one was most likely meant to be: "rnder" -> "render".
#include <string>
#include <string_view>
#include <vector>

namespace os {

// The candidate nearest to `word` by edit distance (insertions, deletions,
// substitutions and swaps of neighbours, each one step), when it is close
// enough to be a typing slip: at most a third of the candidate's length,
// and at least one step. Empty when none is; the first of equals wins.
std::string_view NearestWord(std::string_view word,
                             const std::vector<std::string_view>& candidates);

// "; did you mean render?" for a near candidate, else "".
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates);

}  // namespace os

/*
 * Suggests a known word for a mistyped one by computing the edit distance to each candidate and
 * keeping the nearest that is close enough.
 */
#include "os/did_you_mean.h"

#include <algorithm>

namespace os {

namespace {

// Edit distance with swaps of neighbouring letters ("rendre" is one step
// from "render"), over bytes.
std::size_t Distance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  // Three rows: the one before the last is needed for swaps.
  std::vector<std::size_t> before(m + 1), last(m + 1), row(m + 1);
  for (std::size_t j = 0; j <= m; ++j) last[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      // A swap costs one step from the state two letters back in both words, hence the row
      // `before`; i > 1 keeps it unread until it holds real distances.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[m];
}

}  // namespace

std::string_view NearestWord(std::string_view word,
                             const std::vector<std::string_view>& candidates) {
  std::string_view best;
  std::size_t bestDistance = 0;
  for (std::string_view candidate : candidates) {
    const std::size_t d = Distance(word, candidate);
    // A candidate of six letters allows 6 / 3 = 2 steps, one of two letters still allows 1. An
    // exact match is skipped, not suggested.
    if (d == 0 || d > std::max<std::size_t>(1, candidate.size() / 3)) continue;
    if (best.empty() || d < bestDistance) best = candidate, bestDistance = d;
  }
  return best;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
  const std::string_view near = NearestWord(word, candidates);
  return near.empty() ? std::string() : "; did you mean " + std::string(near) + "?";
}

}  // namespace os

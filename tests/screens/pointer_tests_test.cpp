// The render thread skips a frame when the pointer moved but passes and
// fails the same hover tests as in the frame before. That is sound only if
// no view looks at the pointer except through PointerIn: checked here by
// drawing every view over a grid of pointer positions and requiring equal
// pictures wherever the recorded tests had equal outcomes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "screens/frame_input.h"
#include "screens/view_fixture.h"

namespace {

using namespace viewtest;

using PointerTestsTest = ViewTest;

TEST_F(PointerTestsTest, PointersWithTheSameTestOutcomesDrawTheSamePicture) {
  for (int view = 1; view <= 6; ++view) {
    for (int mode = 1; mode <= 2; ++mode) {
      std::map<std::string, std::vector<std::uint32_t>> pictureOf;  // outcomes -> picture
      std::size_t tests = 0;
      // Outside, one row of the top screen (no hover zones there), then the
      // bottom screen.
      const std::vector<int> rows = [] {
        std::vector<int> r{-211, 100};
        for (int y = 193; y < 392; y += 4) r.push_back(y);
        return r;
      }();
      for (int py : rows) {
        for (int px = -11; px < 262; px += 6) {
          screens::PointerTests record;
          input.record = &record;
          scroll = {};
          Frame(view, px, py, false, mode);
          input.record = nullptr;
          std::string outcomes;
          for (const auto& t : record.tests) outcomes += t.inside ? '1' : '0';
          tests = std::max(tests, record.tests.size());
          auto [it, added] = pictureOf.emplace(outcomes, surface.pixels);
          if (!added) {
            ASSERT_TRUE(it->second == surface.pixels)
                << "view " << view << " mode " << mode << " pointer " << px << "," << py
                << " tests " << outcomes;
          }
          // The record answers for the pointer it was made with.
          ASSERT_TRUE(record.SameOutcomes(px, py));
        }
      }
      EXPECT_GT(tests, 0u) << "view " << view << ": no hover tests recorded";
      EXPECT_GT(pictureOf.size(), 1u) << "view " << view << " mode " << mode;
    }
  }
}

}  // namespace

// Bidirectional controls in texts from outside: balanced so that a text is
// one closed run wherever it is put.
#include "text/bidi_controls.h"

#include <gtest/gtest.h>

namespace {

// The controls, spelled out for the table.
constexpr const char* kLre = "\u202A";
constexpr const char* kRlo = "\u202E";
constexpr const char* kPdf = "\u202C";
constexpr const char* kRli = "\u2067";
constexpr const char* kPdi = "\u2069";

std::string Cat(std::initializer_list<const char*> parts) {
  std::string out;
  for (const char* p : parts) out += p;
  return out;
}

TEST(BidiControls, AreBalanced) {
  const struct {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"plain", "Name", "Name"},
      {"a stray end of an isolate and an override", Cat({"Evil", kPdi, kRlo}),
       Cat({"Evil", kRlo, kPdf})},
      {"balanced already", Cat({"a", kRli, "b", kPdi, kLre, "c", kPdf}),
       Cat({"a", kRli, "b", kPdi, kLre, "c", kPdf})},
      {"a stray end of an embedding", Cat({kPdf, "a"}), "a"},
      {"an isolate's end closes the embedding opened in it", Cat({kRli, kRlo, "x", kPdi, "y"}),
       Cat({kRli, kRlo, "x", kPdf, kPdi, "y"})},
      {"an embedding's end does not close an isolate", Cat({kRli, "x", kPdf}),
       Cat({kRli, "x", kPdi})},
      {"nested, left open", Cat({kLre, kRli, kRlo}), Cat({kLre, kRli, kRlo, kPdf, kPdi, kPdf})},
      // A byte that is not UTF-8 cannot join the bytes around a dropped
      // control into a control of its own (found by the gallery's fuzz target).
      {"bytes that are not UTF-8", "a\xE2\xE2\x81\xA9\x80\xAE", "a\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text::BalancedBidi(c.in), c.out);
  }
  EXPECT_EQ(text::Isolated(Cat({"a", kPdi})), Cat({"\u2068", "a", kPdi}));
  for (char32_t c : {U'\u200E', U'\u200F', U'\u061C', U'\u202A', U'\u202E', U'\u2066', U'\u2069'})
    EXPECT_TRUE(text::IsBidiControl(c));
  for (char32_t c : {U'a', U'\u2028', U'\u2065', U'\u206A', U'\u2029'})
    EXPECT_FALSE(text::IsBidiControl(c));
}

}  // namespace

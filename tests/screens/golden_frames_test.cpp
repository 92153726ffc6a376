// Whole frames of every view, compared with hashes recorded from a known-good
// build. The table walks the views in one thread and draws every frame twice,
// so drawing that remembers work from earlier frames is checked against the
// plain result both cold and warm.
//
// After an intended change of the pictures, regenerate the hashes with
// tests/screens/golden/regenerate.sh and look at the frames that changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/skin_loading.h"
#include "platform/headless/headless_ui.h"
#include "screens/preview_surface.h"
#include "screens/sample_list.h"
#include "screens/views.h"
#include "skin/skin.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "state/app_state.h"
#include "text/fnv1a.h"

namespace {

constexpr const char* kGoldenFile = TAVREL_TEST_SOURCE "/screens/golden/frames.txt";

// FNV-1a steps over the pixel words, a word a step. The recorded hashes
// start from this seed, not from FNV's offset basis (one digit shorter).
constexpr std::uint64_t kGoldenSeed = 1469598103934665603ull;
std::uint64_t Fnv1a(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t h = kGoldenSeed;
  for (std::uint32_t p : pixels) h = text::Fnv1aStep(h, p);
  return h;
}

struct Case {
  int view, mode, px, py;
  bool pressed;
  int scroll, cheatScroll;
  const char* clock;
  bool reduced;

  std::string Name() const {
    std::ostringstream s;
    s << "v" << view << " m" << mode << " p" << px << "," << py << (pressed ? "+" : "") << " s"
      << scroll << "," << cheatScroll << " c" << clock << (reduced ? " 16bit" : "");
    return s.str();
  }
};

std::vector<Case> Cases() {
  std::vector<Case> out;
  // Pointer positions over every hover zone of every view, their edges, the
  // scrollbar, the top screen and outside the window.
  const int xs[] = {-11, 5, 60, 90, 150, 168, 200, 251};
  const int ys[] = {-211, 100, 216, 238, 256, 278, 296, 306, 318, 340, 358, 390};
  for (int view = 1; view <= 6; ++view)
    for (int mode = 1; mode <= 2; ++mode)
      for (int x : xs)
        for (int y : ys) {
          if ((x == -11) != (y == -211)) continue;
          out.push_back({view, mode, x, y, false, 0, 0, "12:34:56", false});
        }
  // Scroll positions of both scrollbars, and drags that move them.
  for (int view = 1; view <= 6; ++view)
    for (int scroll : {1, 3, 57, 111, 112})
      for (int y : {-211, 238, 318}) {
        const int x = y < 0 ? -11 : 150;
        out.push_back({view, 1, x, y, false, scroll, scroll, "12:34:56", false});
        out.push_back({view, 2, x, y, false, scroll, scroll, "12:34:56", false});
      }
  for (int view : {2, 3, 4, 6})
    for (int y : {230, 260, 300, 391})
      out.push_back({view, 1, 251, y, true, 20, 20, "12:34:56", false});
  // Clock texts of different widths.
  for (int view = 1; view <= 6; ++view)
    for (const char* clock : {"00:00:00", "11:11:11", "23:59:59"})
      out.push_back({view, 1, 150, 278, false, 0, 0, clock, false});
  // Simulated 16-bit colours.
  for (int view = 1; view <= 6; ++view)
    for (int mode = 1; mode <= 2; ++mode)
      for (int y : {-211, 238, 296, 318})
        out.push_back({view, mode, y < 0 ? -11 : 128, y, false, 30, 30, "12:34:56", true});
  return out;
}

std::map<std::string, std::string> ReadGoldens() {
  std::map<std::string, std::string> g;
  std::ifstream in(kGoldenFile);
  std::string line;
  while (std::getline(in, line)) {
    const auto bar = line.rfind(' ');
    if (bar != std::string::npos && !line.empty() && line[0] != '#')
      g[line.substr(0, bar)] = line.substr(bar + 1);
  }
  return g;
}

std::string Hex(std::uint64_t h) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

TEST(GoldenFrames, EveryViewModePointerScrollClockAndColourDepthMatchesTheRecordedPixels) {
  ui::ScopedHeadlessBackend backend;
  state::SetAppStateDefaults();
  screens::BuildSampleList();
  bool reducedLoaded = true;  // forces the first load

  const char* writeTo = std::getenv("TAVREL_WRITE_GOLDEN_FRAMES");
  const auto goldens = ReadGoldens();
  if (!writeTo) {
    ASSERT_FALSE(goldens.empty()) << "no hashes in " << kGoldenFile;
  }
  std::ostringstream written;
  written << "# frame hashes (FNV-1a 64 over the surface's pixel words), built-in skin; "
             "regenerate with tests/screens/golden/regenerate.sh\n";

  screens::PreviewSurface surface;
  int mismatches = 0;
  for (const Case& c : Cases()) {
    if (c.reduced != reducedLoaded) {
      state::App().ColourMode = c.reduced ? 2 : 1;
      app::LoadBuiltInSkin();
      reducedLoaded = c.reduced;
    }
    std::uint64_t hashes[2];
    for (std::uint64_t& hash : hashes) {
      screens::FrameInput input;
      input.px = c.px, input.py = c.py, input.primary = c.pressed;
      input.renderMode = c.mode;
      input.clock = c.clock;
      screens::ScrollState scroll;
      scroll.ListThumbPos = c.scroll;
      scroll.CheatThumbPos = c.cheatScroll;
      // Every pixel is written by the frame: start from garbage.
      std::fill(surface.pixels.begin(), surface.pixels.end(), 0x00ABCDEFu);
      screens::DrawBuiltInFrame({surface.Canvas(), skin::TheSkinImages(), input, scroll}, c.view);
      hash = Fnv1a(surface.pixels);
    }
    EXPECT_EQ(hashes[0], hashes[1]) << c.Name() << ": drawn twice, two pictures";
    written << c.Name() << " " << Hex(hashes[0]) << "\n";
    if (writeTo) continue;
    auto it = goldens.find(c.Name());
    if (it == goldens.end()) {
      ADD_FAILURE() << c.Name() << ": no recorded hash";
    } else if (it->second != Hex(hashes[0]) && ++mismatches <= 20) {
      ADD_FAILURE() << c.Name() << ": pixels differ from the recorded frame";
    }
  }
  EXPECT_EQ(mismatches, 0);
  if (writeTo) {
    std::ofstream out(writeTo);
    out << written.str();
    ASSERT_TRUE(out.good()) << "cannot write " << writeTo;
  }
  state::App().ColourMode = 1;
  app::LoadBuiltInSkin();
}

}  // namespace

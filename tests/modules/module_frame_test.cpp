#include "screens/module_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/preview_sink.h"
#include "app/screen_capture.h"
#include "modules/host_images.h"
#include "modules/module_fixture.h"
#include "screens/preview_surface.h"

namespace {

using moduletest::Example;
using moduletest::TestModule;
using namespace std::chrono_literals;

constexpr std::uint32_t kWhite = 0xFFFFFF;

class ModuleFrame : public ModuleShellTest {
 protected:
  void Activate(const std::string& library) {
    Discover({{library, "pi_module.so"}});
    Menu(101);
    ASSERT_NE(modules::ActiveModuleScreens(), nullptr);
  }
  void Draw(int view = 1) {
    screens::DrawModuleFrame(surface.Canvas(), *modules::ActiveModuleScreens(), view, images);
  }
  // Every pixel of the rows [y0, y1) equals `pixel`.
  bool Rows(int y0, int y1, std::uint32_t pixel) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < screens::kSurfaceWidth; ++x)
        if (surface.At(x, y) != pixel) return false;
    return true;
  }
  screens::PreviewSurface surface;
  screens::ModuleFrameImages images;
};

TEST_F(ModuleFrame, AZeroResultLeavesTheScreenWhite) {
  Activate(Example("pi_top_only.so"));
  surface.pixels.assign(surface.pixels.size(), 0x111111);
  Draw();
  EXPECT_TRUE(Rows(0, 192, 0x203040));
  EXPECT_TRUE(Rows(192, 392, kWhite));  // the gap and the bottom screen
}

TEST_F(ModuleFrame, AMissingDrawingEntryPointIsAZeroResult) {
  Activate(Example("pi_minimal.so"));
  Draw(3);
  EXPECT_EQ(surface.At(0, 0), 0xC0C0C3u);  // the view reached the module
  EXPECT_TRUE(Rows(192, 392, kWhite));
}

TEST_F(ModuleFrame, TheTopByteIsDroppedAndTheRecordIsTheHosts) {
  Activate(TestModule("pi_test_odd.so"));
  Draw();
  // The odd module sets the top byte and then nulls the record's pixels:
  // both screens still come from the host's own images.
  EXPECT_TRUE(Rows(0, 192, 0x123456));
  EXPECT_EQ(surface.At(0, 200), 0xABCDEFu);  // any non-zero result shows the image
  EXPECT_EQ(surface.At(1, 200), kWhite);     // the image starts white
}

TEST_F(ModuleFrame, DrawsFromThePointer) {
  Activate(Example("pi_pointer.so"));
  const std::uint32_t ink = 0xFF4000, background = 0x101828 + 0x080808;
  Pointer()->SetPointer({50, 300, false, false});  // over the bottom screen at (50, 100)
  Draw();
  EXPECT_EQ(surface.At(50, 10), ink);  // the cross-hair's column
  EXPECT_EQ(surface.At(51, 10), background);
  EXPECT_EQ(surface.At(42, 292), ink);        // the square's corner on the bottom screen
  EXPECT_EQ(surface.At(50, 300), 0xF0F0F0u);  // hollow while no button is held
  Pointer()->SetPointer({50, 300, true, false});
  Menu(1001);  // green, changed between a pause and a resume
  Draw();
  EXPECT_EQ(surface.At(50, 300), 0x00B040u);
}

// Fakes that tell the images' activation apart.
struct Painter : screens::ModuleScreens {
  Painter(std::uint64_t a, bool p) : activation(a), paint(p) {}
  std::uint64_t activation;
  bool paint;
  int DrawTopScreen(int, const image::Canvas& target) override {
    if (paint) target.Row(5)[5] = 0x000001;
    return 1;
  }
  int DrawBottomScreen(int, const image::Canvas&) override { return 1; }
  std::uint64_t Activation() const override { return activation; }
};

TEST(ModuleFrameImages, KeptWithinAnActivationWhiteAfterANewOne) {
  screens::PreviewSurface surface;
  screens::ModuleFrameImages images;
  Painter first(1, true), again(1, false), next(2, false);
  screens::DrawModuleFrame(surface.Canvas(), first, 1, images);
  screens::DrawModuleFrame(surface.Canvas(), again, 1, images);
  EXPECT_EQ(surface.At(5, 5), 0x000001u);  // what the module drew last stays
  screens::DrawModuleFrame(surface.Canvas(), next, 1, images);
  EXPECT_EQ(surface.At(5, 5), kWhite);
}

// The module's drawing on the render thread while the main thread works the
// module's menu, moves the pointer, switches views and activates modules:
// run under ThreadSanitizer.
TEST_F(ModuleFrame, ModuleRenderThreadWithTheMainThread) {
  Discover({{Example("pi_pointer.so"), "pi_pointer.so"},
            {Example("pia_captions.so"), "pia_captions.so"}});
  auto* headless = Pointer();
  app::PreviewSink sink(headless);
  screens::RenderContext context;
  context.surface = &surface;
  context.sink = &sink;
  context.activeModule = modules::ActiveModuleScreens;
  context.sleep = [](std::chrono::milliseconds) { std::this_thread::sleep_for(1ms); };
  std::thread thread = screens::StartRenderThread(context);
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (state::App().PauseState.load() != -1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);

  for (int round = 0; round < 6; ++round) {
    Menu(101 + round % 2);
    for (int i = 0; i < 5; ++i) {
      headless->SetPointer({10 * i, 250, i % 2 == 0, false});
      Menu(1000 + i % 3);
      Click(ids::kFirstViewButton + i % 3);
      std::this_thread::sleep_for(2ms);
    }
  }
  Menu(101);
  Menu(1002);  // blue
  const long before = headless->Frames();
  while (headless->Frames() < before + 3 && std::chrono::steady_clock::now() < deadline + 2s)
    std::this_thread::sleep_for(1ms);
  EXPECT_GE(headless->Frames(), before + 3);

  // GrabScreens holds the render thread after a whole module frame.
  app::RenderThreadCapture capture(&surface);
  app::SetCaptureSource(&capture);
  headless->SetPointer({20, 30, false, false});
  const int32_t grabbed = modules::TheHostApi().GrabScreens();
  app::SetCaptureSource(nullptr);
  const auto image = modules::FindHostImage(grabbed);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixels[30 * 256 + 20], 0x2060FFu);  // the cross-hair in blue
  EXPECT_EQ(image->pixels[195 * 256], kWhite);         // the gap
  Menu(100);
  screens::StopRenderThread(thread);
}

}  // namespace

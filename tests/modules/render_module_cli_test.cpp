#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli/render_command.h"
#include "image/image.h"
#include "modules/module_fixture.h"

namespace {

using moduletest::Example;

image::Image Rendered(const std::vector<std::string>& args, int expectedCode = 0) {
  test::TempFolder out;
  std::vector<std::string> all = args;
  all.insert(all.end(), {"-o", out.File("frame.png")});
  EXPECT_EQ(cli::RunRender(all), expectedCode);
  image::Image image;
  if (expectedCode == 0) {
    EXPECT_TRUE(image::LoadImageFile(out.File("frame.png"), image));
  }
  return image;
}

TEST(RenderModule, DrawsTheModulesScreens) {
  // The pointer in frame coordinates: the cross-hair's column on the top
  // screen, the square around (100, 100) on the bottom screen.
  auto image =
      Rendered({"--module", Example("pi_pointer.so"), "--pointer", "100,300", "--view", "2"});
  ASSERT_EQ(image.width, 256);
  ASSERT_EQ(image.height, 392);
  EXPECT_EQ(image.At(100, 5) & 0xFFFFFF, 0xFF4000u);
  EXPECT_EQ(image.At(101, 5) & 0xFFFFFF, 0x101828u + 2 * 0x080808u);  // view 2's background
  EXPECT_EQ(image.At(92, 292) & 0xFFFFFF, 0xFF4000u);
  EXPECT_EQ(image.At(0, 195) & 0xFFFFFF, 0xFFFFFFu);  // the gap

  // A module that declines the bottom screen: white there.
  image = Rendered({"--module", Example("pi_top_only.so")});
  EXPECT_EQ(image.At(0, 0) & 0xFFFFFF, 0x203040u);
  EXPECT_EQ(image.At(0, 200) & 0xFFFFFF, 0xFFFFFFu);

  // The view is chosen as with its button: the module hears SwitchIntoView.
  image = Rendered({"--module", Example("pia_captions.so"), "--view", "3"});
  EXPECT_EQ(image.At(0, 0) & 0xFFFFFF, 0xA05030u);
}

TEST(RenderModule, Failures) {
  // One line says why, as the program's message box does.
  testing::internal::CaptureStderr();
  Rendered({"--module", Example("pi_wrong_version.so")}, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tavrel render: error: The Skin Module could not be loaded! pi_wrong_version.so: "
            "built for module interface 2; this Tavrel offers 1.1\n");
  Rendered({"--module", "/no/such/pi_module.so"}, 1);
  Rendered({"--module", Example("pi_pointer.so"), "--skin", "x"}, 2);
  Rendered({"--module", Example("pi_pointer.so"), "--view", "all"}, 2);
  Rendered({"--module"}, 2);
  // Only regular files that not everyone may write: a FIFO is refused at once
  // (opening it would wait for a writer for ever), a folder too.
  test::TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.File("pi_fifo.so").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("pi_folder.so"));
  std::filesystem::copy_file(Example("pi_pointer.so"), dir.File("pi_open.so"));
  ASSERT_EQ(::chmod(dir.File("pi_open.so").c_str(), 0666), 0);
  for (const char* name : {"pi_fifo.so", "pi_folder.so", "pi_open.so"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    Rendered({"--module", dir.File(name)}, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string(name) + ": is "), std::string::npos) << err;
  }
}

}  // namespace

/*
 * Runs a table of command lines through ParseGuiOptions, each with fresh options, then checks
 * which single words IsGuiOption accepts.
 */
#include "app/gui_options.h"

#include <gtest/gtest.h>

namespace {

TEST(GuiOptions, ZoomAndNoWatch) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    // Compared only when ok is true; 0 there means no zoom was given, as in the lone "--no-watch"
    // row.
    int zoom;
    bool watch;
  } cases[] = {
      {{"--zoom", "3"}, true, 3, true},
      {{"--zoom=4", "--no-watch"}, true, 4, false},
      {{"--no-watch"}, true, 0, false},
      {{"--zoom", "1"}, true, 1, true},
      {{"--zoom", "0"}, false, 0, true},
      {{"--zoom", "5"}, false, 0, true},
      {{"--zoom", "2x"}, false, 0, true},
      {{"--zoom"}, false, 0, true},
      {{"--zoom", "2", "--fast"}, false, 2, true},
      {{"--zoom", "2", "skins/mine"}, true, 2, true},
      {{"skins/a", "skins/b"}, false, 0, true},
  };
  for (const Case& c : cases) {
    app::ProgramOptions options;
    std::string error;
    EXPECT_EQ(app::ParseGuiOptions(c.args, options, &error), c.ok) << c.args[0] << " " << error;
    // A message must be set exactly when parsing fails.
    EXPECT_EQ(error.empty(), c.ok);
    if (c.ok) {
      EXPECT_EQ(options.zoom, c.zoom);
      EXPECT_EQ(options.watchFiles, c.watch);
      // Rows must hold at least one argument and put the path last: "--zoom 2 skins/mine" expects
      // "skins/mine", "--zoom=4 --no-watch" an empty path.
      EXPECT_EQ(options.skinPath, c.args.back().starts_with("skins/") ? c.args.back() : "");
    }
  }
  EXPECT_TRUE(app::IsGuiOption("--zoom"));
  EXPECT_TRUE(app::IsGuiOption("--no-watch"));
  EXPECT_FALSE(app::IsGuiOption("--render"));
  // A skin on disk opens the window on it; a word that is nothing there is
  // an unknown command.
  EXPECT_TRUE(app::IsGuiOption("/"));
  EXPECT_FALSE(app::IsGuiOption("no-such-thing-here"));
}

}  // namespace

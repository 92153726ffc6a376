// Helper of bench/measure_gui.py, talking to the X server directly.
//
//   x_probe first-paint PIXELS... -- COMMAND ARGS...
//     starts COMMAND and prints the milliseconds from just before its exec to
//     the first time the screen shows the given row of pixels (hex RRGGBB,
//     consecutive, anywhere on the screen): the first frame as painted on the
//     X server, and where on the screen the row starts. Prints the command's
//     pid first. The command keeps running.
//   x_probe move X Y W H SECONDS RATE
//     moves the pointer over the rectangle RATE times a second for SECONDS,
//     along a fixed zig-zag, from this one process.
//   x_probe changes X Y W H SECONDS
//     reads the rectangle of the screen every 2 ms for SECONDS and prints,
//     one a line, the milliseconds (from its start) at which it showed
//     something new: the frames the window really painted.
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_connection_t* Connect(xcb_screen_t** screen) {
  int n = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &n);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "x_probe: cannot open the display\n");
    std::exit(2);
  }
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (; n > 0; --n) xcb_screen_next(&it);
  *screen = it.data;
  return c;
}

// True when the row of pixels appears somewhere on the screen; *at is
// where it starts.
bool RowOnScreen(xcb_connection_t* c, xcb_screen_t* s, const std::vector<std::uint32_t>& row,
                 int at[2]) {
  auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, 0, 0, s->width_in_pixels,
                              s->height_in_pixels, ~0u);
  xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr);
  if (!reply) return false;
  const auto* px = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
  const int w = s->width_in_pixels, h = s->height_in_pixels;
  const int n = static_cast<int>(row.size());
  bool found = false;
  for (int y = 0; y < h && !found; ++y) {
    const std::uint32_t* line = px + static_cast<std::size_t>(y) * w;
    for (int x = 0; x + n <= w && !found; ++x) {
      if ((line[x] & 0xFFFFFFu) != row[0]) continue;
      int i = 1;
      while (i < n && (line[x + i] & 0xFFFFFFu) == row[i]) ++i;
      found = i == n;
      if (found) at[0] = x, at[1] = y;
    }
  }
  std::free(reply);
  return found;
}

int FirstPaint(int argc, char** argv) {
  std::vector<std::uint32_t> row;
  int i = 2;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
    row.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 16)));
  if (row.empty() || i + 1 >= argc) return 2;
  xcb_screen_t* screen = nullptr;
  xcb_connection_t* c = Connect(&screen);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[i + 1], argv + i + 1);
    _exit(127);
  }
  std::printf("%d\n", static_cast<int>(pid));
  std::fflush(stdout);
  while (Clock::now() - start < std::chrono::seconds(30)) {
    // A full-screen grab keeps the X server busy for a few milliseconds;
    // the pause between grabs leaves it to the program being measured.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    int at[2] = {0, 0};
    if (RowOnScreen(c, screen, row, at)) {
      std::printf("%.1f %d %d\n",
                  std::chrono::duration<double, std::milli>(Clock::now() - start).count(), at[0],
                  at[1]);
      xcb_disconnect(c);
      return 0;
    }
  }
  std::printf("timeout\n");
  xcb_disconnect(c);
  return 1;
}

int Move(int argc, char** argv) {
  if (argc < 8) return 2;
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  const double seconds = std::atof(argv[6]), rate = std::atof(argv[7]);
  xcb_screen_t* screen = nullptr;
  xcb_connection_t* c = Connect(&screen);
  const auto start = Clock::now();
  const auto period = std::chrono::duration<double>(1.0 / rate);
  for (long k = 0;; ++k) {
    const auto due = start + std::chrono::duration_cast<Clock::duration>(period * k);
    if (due - start >= std::chrono::duration<double>(seconds)) break;
    std::this_thread::sleep_until(due);
    // A zig-zag that crosses rows and columns: 7 px across, 3 px down a step.
    const int px = x + static_cast<int>((k * 7) % w), py = y + static_cast<int>((k * 3) % h);
    xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, static_cast<int16_t>(px),
                     static_cast<int16_t>(py));
    xcb_flush(c);
  }
  xcb_disconnect(c);
  return 0;
}

int Changes(int argc, char** argv) {
  if (argc < 7) return 2;
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  const double seconds = std::atof(argv[6]);
  xcb_screen_t* screen = nullptr;
  xcb_connection_t* c = Connect(&screen);
  const auto start = Clock::now();
  std::vector<std::uint8_t> last;
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(x),
                                static_cast<int16_t>(y), static_cast<uint16_t>(w),
                                static_cast<uint16_t>(h), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr);
    if (reply) {
      const std::uint8_t* data = xcb_get_image_data(reply);
      const int n = xcb_get_image_data_length(reply);
      if (!last.empty() && (static_cast<int>(last.size()) != n ||
                            std::memcmp(last.data(), data, static_cast<std::size_t>(n)) != 0))
        std::printf("%.1f\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      last.assign(data, data + n);
      std::free(reply);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::fflush(stdout);
  xcb_disconnect(c);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGCHLD, SIG_IGN);  // the started program is reaped by the system
  if (argc >= 2 && std::strcmp(argv[1], "first-paint") == 0) return FirstPaint(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "move") == 0) return Move(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "changes") == 0) return Changes(argc, argv);
  std::fprintf(stderr,
               "usage: x_probe first-paint RRGGBB... -- COMMAND... | move X Y W H SECONDS RATE"
               " | changes X Y W H SECONDS\n");
  return 2;
}

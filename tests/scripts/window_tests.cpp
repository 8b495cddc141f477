// The real window: the program runs a script in an SDL window on a virtual
// X display; a screenshot of that window must show the page the script's own
// screenshot shows, stretched to 4:3.
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/window.h"

namespace zolt::scripts {
namespace {

bool HaveCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(RealWindow, ShowsTheVisiblePageStretchedToFourByThree) {
  if (!HaveCommand("xvfb-run") || !HaveCommand("import")) GTEST_SKIP() << "xvfb-run or import missing";
  const fs::path dir = FreshDir("window");
  WriteFile(dir / "test.zs", "wait 1\nscreenshot page.png\nwait 60\nquit\n");
  // The script shown in a window plays in real time: once its screenshot is
  // written the window keeps showing that page until the window's own
  // screenshot has been taken, however long a busy machine needs for it;
  // then the station is ended as a desktop would end it.
  // The window's libraries (X, D-Bus) keep allocations of their own to the
  // end, so the leak checker of a sanitizer build looks away for this run;
  // the station's own code is leak-checked by every other test.
  WriteFile(dir / "capture.sh",
            std::string("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$PWD/config '") +
                ZOLT_PROGRAM +
                "' --dir . --script test.zs --scale 1 2>stderr.txt & pid=$!\n"
                "for i in $(seq 300); do [ -f page.png ] && break; sleep 0.1; done\n"
                "sleep 1\nimport -window ZOLT window.png\nkill -TERM $pid\nwait $pid\n");
  const std::string command = "cd '" + dir.string() +
                              "' && timeout 120 xvfb-run -a -s '-screen 0 1024x768x24' sh capture.sh >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "stderr.txt");

  const Image page = ReadPng(dir / "page.png");
  const Image window = ReadPng(dir / "window.png");
  ASSERT_EQ(page.width, 640);
  ASSERT_EQ(window.width, platform::kWindowBaseWidth);
  ASSERT_EQ(window.height, platform::kWindowBaseHeight);
  int differing = 0;
  int lit = 0;
  for (int y = 0; y < window.height; ++y) {
    const int row = platform::PageRowForWindowRow(y, page.height, 1);
    for (int x = 0; x < window.width; ++x) {
      const std::size_t w = (static_cast<std::size_t>(y) * window.width + x) * 3;
      const std::size_t p = (static_cast<std::size_t>(row) * page.width + x) * 3;
      differing += !std::equal(&window.rgb[w], &window.rgb[w] + 3, &page.rgb[p]);
      lit += page.rgb[p] != 0 || page.rgb[p + 1] != 0 || page.rgb[p + 2] != 0;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(lit, 1000) << "the page shows nothing to compare";
}

}  // namespace
}  // namespace zolt::scripts

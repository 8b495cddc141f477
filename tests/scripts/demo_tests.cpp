// The demonstration as it runs without a display (scripts/demo_script.sh):
// its channel has a digipeater, so the station's own packets come back as
// on a real network and no warning greets a new user; a station whose
// packets are not heard back is still warned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "harness.h"

namespace zolt::scripts {
namespace {

// The headless demonstration's script, saving its screen as demo.png.
std::string DemoScript(const fs::path& dir) {
  const fs::path script = dir / "demo.zs";
  const std::string command = "ZOLT_TNCSIM='" + std::string(ZOLT_BINARY_DIR) + "/zolt-tncsim' bash '" +
                              std::string(ZOLT_SOURCE_DIR) + "/scripts/demo_script.sh' '" +
                              (dir / "demo.png").string() + "' > '" + script.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return ReadFile(script);
}

// The missing-digipeat warning frames the bottom row in light red from the
// left edge; its frame's bottom edge is the page's last pixel line (where
// the "Pos:" printed later over the first columns does not cover it).
bool ShowsDigipeatWarning(const Image& screen) { return screen.Count(48, 349, 400, 349, 255, 85, 85) == 353; }

TEST(DemoScript, OwnPacketsComeBackDigipeatedOnlyWhereTheChannelHasADigipeater) {
  const struct {
    const char* name;
    bool digipeater;
  } cases[] = {{"demo-digipeated", true}, {"demo-not-heard", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path scratch = FreshDir(std::string(c.name) + "-script");
    std::string script = DemoScript(scratch);
    ASSERT_NE(script.find("\ndigipeat 1\n"), std::string::npos);
    if (!c.digipeater) script = std::regex_replace(script, std::regex("\ndigipeat 1\n"), "\n");
    const RunResult run = RunScript(c.name, script, "--demo");
    ASSERT_EQ(run.exit_status, 0) << run.errors;
    const Image screen = ReadPng(scratch / "demo.png");
    ASSERT_EQ(screen.height, 350);
    EXPECT_EQ(ShowsDigipeatWarning(screen), !c.digipeater);
  }
}

// The headless demonstration plays today's network beside its region's
// classic traffic: positions carried in the destination, compressed ones,
// and messages of today's form to the demonstration station.
TEST(DemoScript, PlaysTodaysFormsBesideTheClassicTraffic) {
  const std::string script = DemoScript(FreshDir("demo-today-script"));
  EXPECT_TRUE(std::regex_search(script, std::regex("\ntnc [A-Z0-9-]+>[A-Z0-9]{6},[^:]*:`")));
  EXPECT_TRUE(std::regex_search(script, std::regex("\ntnc [A-Z0-9-]+>APZ[0-9]+,[^:]*:=/")));
  EXPECT_NE(script.find("::N0ZLT    :"), std::string::npos);
  EXPECT_NE(script.find(">ZOLT,RELAY*:@"), std::string::npos) << "the classic traffic is still played";
}

}  // namespace
}  // namespace zolt::scripts

// The list screens end to end: stations heard on the TNC port of a scripted
// run show on the LATEST and POSITS screens, and the keys page and pick them.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace zolt::scripts {
namespace {

// A first run with a TNC on port 1 and the default answers.
const std::string kSetUp =
    "clock 2026-12-22 14:05:00\n"
    "wait 1\n"
    "type n0zlt\nkey Enter\ntype 1\nkey Enter\n"
    "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
    "wait 5\n";

// Three stations, heard after the first own transmissions are out.
const std::string kStations =
    "wait 10\n"
    "tnc W1AW>ZOLT,RELAY*:!4140.00N/07243.00W-Newington station\nwait 3\n"
    "tnc K3XYZ-9>ZOLT,WIDE*:!3900.50N/07630.25W>090/045mobile on I-95\nwait 3\n"
    "tnc N4ABC>ZOLT:>Beacon text only, no position\nwait 3\n";

// The palette colours of the screens (attribute -> RGB).
constexpr uint8_t kDark = 0xAA, kLight = 0x55;

TEST(ListsScript, LatestAndPositsScreensShowTheStationsHeard) {
  const std::string script = kSetUp + kStations +
                             "key L\nwait 1\nscreenshot latest.png\n"
                             "key Down\nkey Down\nkey Enter\nwait 1\ndump picked.txt\n"
                             "key Esc\nkey P\nwait 1\nscreenshot posits.png\n"
                             "key PgDn\nwait 1\ndump paged.txt\nquit\n";
  const RunResult run = RunScript("lists", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;

  const Image latest = ReadPng(run / "latest.png");
  ASSERT_EQ(latest.width, 640);
  // The green title band from the top to 2.3 rows (32 pixel lines).
  EXPECT_GT(latest.Count(0, 0, 639, 31, 0, kDark, 0), 640 * 20);
  // Entry rows from row 6 (pixel line 70): the three stations in white.
  EXPECT_GT(latest.Count(0, 70, 300, 111, 0xFF, 0xFF, 0xFF), 300);
  // The yellow cursor mark on the rule row at x 131.
  EXPECT_GT(latest.Count(125, 56, 137, 69, 0xFF, 0xFF, kLight), 4);

  // Two rows down from the rule row is the second entry of the page: the
  // page starts at entry 1, so entry 2 is the mobile station. Its L-LIST
  // menu waits for an answer (Esc: none).
  auto picked = ReadDump(run / "picked.txt");
  EXPECT_EQ(picked["LatestIndex"], "2");
  EXPECT_EQ(picked["LatestList[2]"].substr(0, 7), "K3XYZ-9");
  EXPECT_EQ(picked["FoundIndex"], "2");

  const Image posits = ReadPng(run / "posits.png");
  // Cyan band: the 80-yard filter is on.
  EXPECT_GT(posits.Count(0, 0, 639, 31, 0, kDark, kDark), 640 * 20);
  // The legend rows framed in light cyan above the bottom row.
  EXPECT_GT(posits.Count(0, 307, 639, 307, kLight, 0xFF, 0xFF), 600);

  // PgDn pages the list (3 stations: the start wraps back to 0); the map
  // is not zoomed.
  auto paged = ReadDump(run / "paged.txt");
  EXPECT_EQ(paged["ScreenName"], "POSITS");
  EXPECT_EQ(paged["ViewRange"], picked["ViewRange"]);
}

}  // namespace
}  // namespace zolt::scripts

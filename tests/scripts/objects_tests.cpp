// Own position, own objects and the hooked-station commands end to end: the
// INPUTS menu sets the own position at the cursor and makes objects there,
// the POSITS CMDS menu kills, uplinks and stops uplinking, and what goes to
// the TNC is read back from the bytes sent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "harness.h"

namespace zolt::scripts {
namespace {

const std::string& kSetUp = kFirstRunWithTnc;

// The object prompts after the name: symbol kept, course 5, speed 12, a
// comment, the time now, accepted.
const std::string kObjectAnswers =
    "key Enter\n"
    "type 5\nkey Enter\ntype 12\nkey Enter\n"
    "type road closed\nkey Enter\nkey Enter\n"
    "type y\nkey Enter\n";

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Decimal degrees of a "DDMM.mm" or "DDDMM.mm" text.
double Degrees(const std::string& text, int degree_digits) {
  return std::stod(text.substr(0, degree_digits)) + std::stod(text.substr(degree_digits, 5)) / 60;
}

TEST(OwnPositionScript, MyPosTakesTheCursorAndIsSentAtOnce) {
  const std::string script = kSetUp +
                             "screenshot hint.png\n"
                             "key 8\nkey 6\nwait 1\n"
                             "key I\nkey M\nkey Enter\nkey Enter\n"  // INPUTS My-pos, the cursor's latitude and longitude
                             "key Enter\nkey Enter\nkey Enter\n"     // symbol, course and speed kept
                             "type home qth\nkey Enter\nkey Enter\ntype y\nkey Enter\n"
                             "wait 1\ndump moved.txt\nscreenshot moved.png\n"
                             "wait 10\nsent sent.txt\nquit\n";
  const RunResult run = RunScript("my-pos", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  auto dump = ReadDump(run / "moved.txt");
  const std::string own = dump["PositList[0]"];
  ASSERT_EQ(own.size(), 80u);
  EXPECT_EQ(dump["OwnPosUnset"], "0");
  // The cursor went 20 pixels north and east of the centre (37N 95.85W).
  EXPECT_NEAR(Degrees(own.substr(25, 7), 2), std::stod(dump["CursorLat"]), 1.0 / 60);
  EXPECT_NEAR(Degrees(own.substr(34, 8), 3), std::stod(dump["CursorLong"]), 1.0 / 60);
  EXPECT_GT(Degrees(own.substr(25, 7), 2), 37.0);
  EXPECT_LT(Degrees(own.substr(34, 8), 3), 95.85);
  EXPECT_EQ(own.substr(44, 9), "home qth ");

  // The first-use hint's light-green frame (x 396, rows 3-5) is gone.
  const Image hint = ReadPng(run / "hint.png");
  const Image moved = ReadPng(run / "moved.png");
  EXPECT_GT(hint.Count(396, 28, 396, 70, 0x55, 0xFF, 0x55), 30);
  EXPECT_LT(moved.Count(396, 28, 396, 70, 0x55, 0xFF, 0x55), 5);

  // The next own report carries the new position and comment.
  const std::string sent = ReadFile(run / "sent.txt");
  EXPECT_NE(sent.find(own.substr(25, 18) + own.substr(43, 1) + "home qth\\r"), std::string::npos) << sent;
}

// I M keeps the own position in the configuration at once, and only it: a
// zoom made since the first run stays unsaved. The next start sends it.
TEST(OwnPositionScript, MyPosIsKeptForTheNextStartWithoutASave) {
  const std::string script = kSetUp +
                             "key PgDn\nwait 1\n"
                             "key I\nkey M\nkey Enter\nkey Enter\n"
                             "key Enter\nkey Enter\nkey Enter\n"
                             "type home qth\nkey Enter\nkey Enter\ntype y\nkey Enter\n"
                             "wait 1\ndump moved.txt\nscreenshot kept.png\nquit\n";
  const RunResult first = RunScript("my-pos-kept", script);
  ASSERT_EQ(first.exit_status, 0) << first.errors;
  const std::string own = ReadDump(first / "moved.txt")["PositList[0]"];
  ASSERT_EQ(own.size(), 80u);
  ASSERT_NE(own.substr(25, 18), "0000.00N/00000.00W");
  const std::string config = ReadFile(first / "CFIG63A.ZOL");
  EXPECT_EQ(config.substr(0, config.find("\r\n")).substr(25, 27), own.substr(25, 27)) << config;

  const RunResult next = RunAgain("my-pos-kept-next", first, "wait 1\ndump next.txt\nwait 10\nsent sent.txt\nquit\n");
  ASSERT_EQ(next.exit_status, 0) << next.errors;
  auto dump = ReadDump(next / "next.txt");
  EXPECT_EQ(dump["PositList[0]"].substr(25, 27), own.substr(25, 27));
  EXPECT_EQ(dump["OwnPosUnset"], "0");
  EXPECT_EQ(dump["ViewRange"], "1024");
  EXPECT_NE(ReadFile(next / "sent.txt").find(own.substr(25, 18) + own.substr(43, 1) + "home qth\\r"),
            std::string::npos);
}

// A station whose first run ended before I M starts again with the hint,
// and sends no position of 0 N 0 W.
TEST(OwnPositionScript, StartWithoutOwnPositionShowsTheHintAgain) {
  const RunResult first = RunScript("no-pos", kSetUp + "quit\n");
  ASSERT_EQ(first.exit_status, 0) << first.errors;
  const RunResult next = RunAgain("no-pos-next", first, "wait 1\ndump next.txt\nwait 10\nsent sent.txt\nquit\n");
  ASSERT_EQ(next.exit_status, 0) << next.errors;
  EXPECT_EQ(ReadDump(next / "next.txt")["OwnPosUnset"], "-1");
  EXPECT_EQ(ReadFile(next / "sent.txt").find("0000.00N/00000.00W"), std::string::npos);
}

TEST(ObjectScript, ObjectIsSentOnGrowingIntervalsThenKilled) {
  const std::string script = kSetUp +
                             "key I\nkey A\nkey Enter\nkey Enter\n"  // at the cursor
                             "type HAZARD\nkey Enter\n" + kObjectAnswers +
                             "wait 1\ndump made.txt\n"
                             "wait 120\ndump later.txt\nsent live.txt\n"
                             "key P\nkey Down\nkey Enter\nkey K\n"  // POSITS, entry 1, Kill
                             "wait 10\ndump killed.txt\nsent killed-sent.txt\nquit\n";
  const RunResult run = RunScript("object", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;

  auto made = ReadDump(run / "made.txt");
  const std::string object = made["PositList[1]"];
  ASSERT_EQ(object.size(), 80u) << made["PositCount"];
  EXPECT_EQ(object.substr(0, 10), "HAZARD    ");
  EXPECT_EQ(object[17], '+');
  EXPECT_EQ(object.substr(43, 21), "/005/012/road closed ");

  // Each packet grows the interval by 2 + 1.5 x: from 5 s, 9.5, 16.25, ...
  const std::string live = ReadFile(run / "live.txt");
  const std::string packet = "HAZARD   *" + object.substr(18, 45) + "\\r";
  const std::size_t sends = Occurrences(live, packet);
  EXPECT_GE(sends, 4u) << live;
  double interval = 5;
  for (std::size_t i = 0; i < sends; ++i) interval = 2 + 1.5 * interval;
  auto later = ReadDump(run / "later.txt");
  EXPECT_NEAR(std::stod(later["XmitInterval[1]"]), interval, 0.01);

  // Killed: kind "_", sent at once as killed, and not deleted.
  auto killed = ReadDump(run / "killed.txt");
  EXPECT_EQ(killed["PositList[1]"][17], '_');
  EXPECT_EQ(killed["PositCount"], "1");
  const std::string after = ReadFile(run / "killed-sent.txt");
  EXPECT_NE(after.find("HAZARD   _" + object.substr(18, 7)), std::string::npos);
}

TEST(ObjectScript, UplinkedStationIsSentUntilQuitUp) {
  const std::string script = kSetUp +
                             "wait 10\ntnc W1AW>ZOLT,RELAY*:!4140.00N/07243.00W-Newington station\nwait 3\n"
                             "key P\nkey Down\nkey Enter\nkey U\n"
                             "wait 30\nsent uplinked-sent.txt\ndump uplinked.txt\n"
                             "key P\nkey Down\nkey Enter\nkey Q\n"
                             "wait 2\nsent stopped-sent.txt\ndump stopped.txt\n"
                             "wait 120\nsent later.txt\nquit\n";
  const RunResult run = RunScript("uplink", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const std::string packet = "W1AW     *";
  const std::string uplinked = ReadFile(run / "uplinked-sent.txt");
  EXPECT_GE(Occurrences(uplinked, packet), 1u) << uplinked;
  EXPECT_NE(uplinked.find("4140.00N/07243.00W-Newington station\\r"), std::string::npos);
  EXPECT_EQ(ReadDump(run / "uplinked.txt")["PositList[1]"][17], '+');
  EXPECT_EQ(ReadDump(run / "stopped.txt")["PositList[1]"][17], '*');
  EXPECT_EQ(Occurrences(ReadFile(run / "later.txt"), packet), Occurrences(ReadFile(run / "stopped-sent.txt"), packet));
}

}  // namespace
}  // namespace zolt::scripts

namespace zolt::scripts {
namespace {

// Light green and yellow of the palette.
constexpr uint8_t kFull = 0xFF, kLight = 0x55;

// Pixels of the panel frame's top line (one pixel above row 22).
int PanelFrame(const Image& shot, uint8_t r, uint8_t g, uint8_t b) { return shot.Count(0, 293, 639, 293, r, g, b); }

TEST(HookedPanelScript, StationHookedOnTheMapOrPickedFromAListShowsItsPanel) {
  const std::string script = kSetUp +
                             "wait 10\ntnc W1AW>ZOLT,RELAY*:!4140.00N/07243.00W-Newington station\nwait 3\n"
                             "key +\nkey +\nwait 1\nscreenshot cursor.png\n"
                             "key Enter\nwait 1\nscreenshot hooked.png\ndump hooked.txt\n"
                             "key L\nkey Down\nkey Enter\nwait 1\nscreenshot latest.png\nkey Esc\n"
                             "key H\nkey Down\nkey Enter\nwait 1\nscreenshot heard.png\nkey Esc\n"
                             "key D\nkey Down\nkey Enter\nwait 1\nscreenshot digis.png\nkey Esc\n"
                             "key P\nkey Down\nkey Enter\nwait 1\nscreenshot posits.png\ndump posits.txt\nkey Esc\n"
                             "quit\n";
  const RunResult run = RunScript("panel", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  // + (twice: from the station just heard past the own one) shows the
  // station as the cursor station (light green); Enter hooks it
  // (yellow, with the hooked commands on the bottom row).
  EXPECT_GT(PanelFrame(ReadPng(run / "cursor.png"), kLight, kFull, kLight), 600);
  const Image hooked = ReadPng(run / "hooked.png");
  EXPECT_GT(PanelFrame(hooked, kFull, kFull, kLight), 600);
  EXPECT_GT(hooked.Count(0, 335, 639, 335, kFull, kFull, kLight), 600);
  EXPECT_EQ(ReadDump(run / "hooked.txt")["HookedIndex"], "1");
  // Picked from a list of heard stations it is hooked (yellow); picked on
  // POSITS it is the cursor station of the CMDS menu (light green).
  for (const char* shot : {"latest.png", "heard.png", "digis.png"})
    EXPECT_GT(PanelFrame(ReadPng(run / shot), kFull, kFull, kLight), 600) << shot;
  EXPECT_GT(PanelFrame(ReadPng(run / "posits.png"), kLight, kFull, kLight), 600);
  EXPECT_EQ(ReadDump(run / "posits.txt")["FoundIndex"], "1");
}

}  // namespace
}  // namespace zolt::scripts

// The key dispatcher: key tables, menus, and the bookkeeping after a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/state.h"
#include "core/keys.h"
#include "core/main_loop.h"
#include "loop_fixture.h"
#include "map/map_files.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/serial.h"
#include "screens/morse.h"
#include "ui/prompt.h"

namespace zolt::core {
namespace {

using base::ViewKey;
using base::kTrue;
using base::kViewKeyCount;
using platform::ExtendedKey;
using platform::host;
using testing::LoopFixture;
using testing::PixelAt;
using testing::ShowsText;

class Keys : public LoopFixture {
 protected:
  // Keys that change the view redraw the map: the shipped map set serves.
  static void UseShippedMaps() {
    host().dir = std::make_unique<platform::StationDir>(ZOLT_SOURCE_DIR "/data/station");
    map::LoadMapList();
  }
  // Types the keys and runs dispatcher steps until all are taken (a menu
  // takes its answer within its own step).
  void Press(const std::string& keys) {
    Type(keys);
    Dispatch();
  }
  void PressKey(const platform::Key& key) {
    host().keyboard.Push(key);
    Dispatch();
  }
  static void Dispatch() {
    for (int i = 0; i < 20 && host().keyboard.Available(); ++i) DispatchKeys();
  }
};

TEST_F(Keys, NoKeyDoesNothing) {
  station.last_key = "P";
  station.last_key_time = 5;
  DispatchKeys();
  EXPECT_EQ(station.last_key, "P");
  EXPECT_EQ(station.last_key_time, 5);
}

TEST_F(Keys, LowerCaseKeysActAsUpperCase) {
  for (const char* key : {"q", "Q"}) {
    host().quit_requested = false;
    Press(std::string(key) + "q");  // Q, then Q again to confirm the quit
    EXPECT_TRUE(host().quit_requested) << key;
  }
  for (const char* key : {"x", "X"}) {
    station.next_object = 0;
    Press(key);
    EXPECT_EQ(station.next_object, Now() + 600) << key;  // the forced transmit cycle ran
    EXPECT_EQ(station.last_key, "") << key;              // and cleared the key
  }
}

TEST_F(Keys, QuitDialogueLetsTheUserGoBack) {
  Press("q\r");
  EXPECT_FALSE(host().quit_requested);
}

TEST_F(Keys, EveryKeyIsRememberedAndTimed) {
  UseShippedMaps();
  Advance(12);
  Press("k");  // a key without a command here still counts
  EXPECT_EQ(station.last_key, "K");
  EXPECT_EQ(station.last_key_time, Now());
  Advance(3);
  PressKey(ExtendedKey(platform::scan::kCtrlPgDn));
  // An extended key keeps its scan code: 118 is not upper-cased to 86.
  EXPECT_EQ(station.last_key, ExtendedKey(platform::scan::kCtrlPgDn));
  EXPECT_EQ(station.last_key_time, Now());
}

TEST_F(Keys, MenuWithoutAnAnswerWithinTwentySecondsDoesNothing) {
  station.view_lat = 42;
  const float before = Now();
  Press("m");
  EXPECT_GE(Now() - before, 20);
  EXPECT_LT(Now() - before, 21);
  // Too late for that menu: S and 5 are now keys of their own (S asks for a
  // message: "5" is its addressee, and an empty text queues nothing).
  Type("s5\r\r");
  Dispatch();
  for (int k = 1; k <= kViewKeyCount; ++k) EXPECT_EQ(station.view_keys[k].lat, 0) << k;
}

TEST_F(Keys, MapSaveStoresTheViewUnderAnOddDigit) {
  auto& s = station;
  s.view_lat = 41.5f;
  s.view_long = 71.25f;
  s.view_range = 64;
  Press("ms5");
  EXPECT_EQ(s.view_keys[5].lat, 41.5f);
  EXPECT_EQ(s.view_keys[5].lon, 71.25f);
  EXPECT_EQ(s.view_keys[5].range, 64);
  for (const char* answer : {"4", "1", "A"}) {  // any other answer stores nothing
    Press(std::string("ms") + answer);
    for (int k : {1, 2, 3, 4, 7, 9}) EXPECT_EQ(s.view_keys[k].lat, 0) << answer << k;
  }
}

TEST_F(Keys, DigitKeysRecallSavedViews) {
  UseShippedMaps();
  auto& s = station;
  s.view_keys[1] = ViewKey{39, 98, 2048};  // the head of the map list
  s.view_keys[7] = ViewKey{51.5f, 0.1f, 16};
  s.view_lat = 10;
  s.view_long = 20;
  s.view_range = 30;
  Press("3");  // nothing stored under 3
  EXPECT_EQ(s.view_lat, 10);
  EXPECT_EQ(s.view_range, 30);
  Press("1");
  EXPECT_EQ(s.view_lat, 39);
  EXPECT_EQ(s.view_long, 98);
  EXPECT_EQ(s.view_range, 2048);
  Press("7");
  EXPECT_EQ(s.view_lat, 51.5f);
  EXPECT_EQ(s.view_range, 16);
}

TEST_F(Keys, EndReturnsToTheHomeView) {
  UseShippedMaps();
  auto& s = station;
  s.home_lat = 40;
  s.home_long = 75;
  s.home_range = 128;
  s.view_lat = 1;
  PressKey(ExtendedKey(platform::scan::kEnd));
  EXPECT_EQ(s.view_lat, 40);
  EXPECT_EQ(s.view_long, 75);
  EXPECT_EQ(s.view_range, 128);
}

TEST_F(Keys, AKeyOnAListScreenUnhooks) {
  station.hooked_index = 3;
  station.screen_name = "MAP";
  Press("k");
  EXPECT_EQ(station.hooked_index, 3);
  station.screen_name = "POSITS";
  Press("k");
  EXPECT_EQ(station.hooked_index, -1);
}

TEST_F(Keys, MenuAnswerXDoesNotForceTheNextTransmitCycle) {
  station.xmt_on = 0;
  Press("wx");  // X is no answer of the WX menu
  EXPECT_EQ(station.last_key, "W");
  station.next_object = 0;
  TransmitCycle();
  EXPECT_EQ(station.next_object, 0);
}

TEST_F(Keys, NetControlOnWithACyclePeriodAndOffAgain) {
  auto& s = station;
  Advance(7);
  Press(
      "\x0e"
      "45\r");
  EXPECT_EQ(s.netcon_next, 1);
  EXPECT_EQ(s.netcon_period, 45);
  EXPECT_EQ(s.netcon_time, Now());
  const int row = s.bottom_row - 1;
  EXPECT_TRUE(ShowsText(row, 1, "***  CAUTION !  NETCON is enabled!"));
  EXPECT_EQ(PixelAt(0, (row - 1) * s.row_height + 3), 4);

  Press("\x0e");
  EXPECT_EQ(s.netcon_next, 0);
  Press(
      "\x0e"
      "\r");  // no period given: stays off
  EXPECT_EQ(s.netcon_next, 0);
}

TEST_F(Keys, F7TogglesTheTextRowsWhereFortyThreeExist) {
  const platform::Key f7 = ExtendedKey(platform::scan::kF1 + 6);
  station.rows_43_ok = 25;
  PressKey(f7);
  EXPECT_EQ(station.bottom_row, 25);
  station.rows_43_ok = 43;
  PressKey(f7);
  EXPECT_EQ(station.bottom_row, 43);
  EXPECT_EQ(station.row_height, 8);
  EXPECT_EQ(ui::PromptRow(), 41);
  PressKey(f7);
  EXPECT_EQ(station.bottom_row, 25);
  EXPECT_EQ(station.row_height, 14);
  // Each notice stands alone on a clear screen.
  EXPECT_TRUE(ShowsText(15, 10, "LOW res 25 line mode.  Hit any ZOLT command to continue..."));
  const auto& page = host().ega.page(host().ega.draw_page()).pixels();
  const int row_height = station.row_height;
  EXPECT_TRUE(std::all_of(page.begin(), page.begin() + 14 * row_height * 640, [](uint8_t c) {
    return c == 0;
  })) << "the 43-row notice (row 15 of 43) is gone";
}

TEST_F(Keys, SpaceBringsTheMapPageForward) {
  auto& ega = host().ega;
  station.page_flip_ok = 1;
  station.screen_name = "POSITS";
  Press(" ");
  EXPECT_EQ(ega.visible_page(), 1);
  EXPECT_EQ(ega.draw_page(), 1);
  EXPECT_EQ(station.screen_name, "MAP");
}

// Text pages are drawn on page 0 with the lists: SPACE after one of them
// and a list shows the map's page as it was, never the old text.
TEST_F(Keys, SpaceAfterATextPageAndAListShowsTheMap) {
  UseShippedMaps();
  auto& ega = host().ega;
  station.page_flip_ok = 1;
  ega.SetPages(0, 0);
  Press(" ");
  ASSERT_EQ(ega.visible_page(), 1);
  // The map above the bottom row, where the F1 menu asks its question.
  const auto map_above_menu_row = [&ega] {
    const std::vector<uint8_t>& pixels = ega.page(1).pixels();
    const auto end = pixels.begin() + ((station.bottom_row - 1) * station.row_height - 1) * 640;
    return std::vector<uint8_t>(pixels.begin(), end);
  };
  const std::vector<uint8_t> map_page = map_above_menu_row();
  const platform::Key f1 = ExtendedKey(platform::scan::kF1);
  const std::pair<const char*, std::vector<platform::Key>> cases[] = {{"HELP", {f1, "h"}},
                                                                      {"NEW", {f1, "n"}},
                                                                      {"TNC notes", {f1, "a"}},
                                                                      {"digipeaters", {f1, "d"}},
                                                                      {"VIEW", {"v"}}};
  for (const auto& [what, keys] : cases) {
    SCOPED_TRACE(what);
    for (const platform::Key& key : keys) host().keyboard.Push(key);
    Dispatch();
    Press("l");
    Press(" ");
    EXPECT_EQ(ega.visible_page(), 1);
    EXPECT_EQ(station.screen_name, "MAP");
    EXPECT_TRUE(map_above_menu_row() == map_page) << "the map's page was drawn over";
  }
}

TEST_F(Keys, YAndZShowTheGraphicsPages) {
  auto& ega = host().ega;
  station.page_flip_ok = 1;
  Press("y");
  EXPECT_EQ(ega.visible_page(), 1);
  Press("z");
  EXPECT_EQ(ega.visible_page(), 0);
  station.page_flip_ok = 0;  // no second page on this display
  Press("y");
  EXPECT_EQ(ega.visible_page(), 0);
}

TEST_F(Keys, FileZeroMemClearsTheListsButNotTheOwnRecords) {
  auto& s = station;
  s.posit_list[0].Assign("N0CALL    own");
  s.posit_list[1].Assign("W1ABC     other");
  s.posit_count = 1;
  s.latest_count = 1;
  Press("fz");
  EXPECT_EQ(s.posit_count, 0);
  EXPECT_EQ(s.latest_count, 0);
  EXPECT_TRUE(s.posit_list[1].IsBlank());
  EXPECT_EQ(s.posit_list[0].Trimmed(), "N0CALL    own");
}

// The test driver, counting the shells it runs.
class ShellDriver : public zolt::testing::StepDriver {
 public:
  using StepDriver::StepDriver;
  int RunShell(const std::string&) override {
    ++shells_run;
    return 0;
  }
  int shells_run = 0;
};

TEST_F(Keys, FileDosRunsTheShellAndRestoresTheDisplay) {
  auto shell =
      std::make_unique<ShellDriver>(static_cast<platform::VirtualTimeSource&>(host().clock->source()));
  ShellDriver& driver = *shell;
  host().driver = std::move(shell);
  auto& ega = host().ega;
  station.page_flip_ok = 1;
  station.rows_43_ok = 43;
  station.bottom_row = 43;
  ega.SetTextRows(43);
  ega.SetPalette(6, 20);
  Press("fd");
  EXPECT_EQ(driver.shells_run, 1);
  EXPECT_EQ(ega.mode(), platform::DisplayMode::kEga);
  EXPECT_EQ(ega.text_rows(), 43);
  EXPECT_EQ(station.bottom_row, 43);
  EXPECT_EQ(ega.Palette(6), 6);
  EXPECT_EQ(ega.visible_page(), 1);
  EXPECT_TRUE(ShowsText(1, 1, "ZOLT HAS RESUMED PROCESSING..."));
  EXPECT_TRUE(ShowsText(41, 1, "Enter next ZOLT command..."));
}

TEST_F(Keys, UnboundMenuAnswersDoNothing) {
  auto& s = station;
  s.page_flip_ok = 1;
  Press("iq");  // Q is no INPUTS answer: the program does not quit
  Press("oy");  // nor is Y one of OPERATIONS: page 1 is not shown
  EXPECT_FALSE(host().quit_requested);
  EXPECT_EQ(host().ega.visible_page(), 0);
  EXPECT_EQ(s.last_key, "Y");  // the answer, as the menu stored it
}

TEST_F(Keys, MenuAnswersReachTheTransmitCommands) {
  auto port = std::make_unique<platform::MemorySerialPort>();
  auto* tnc = port.get();
  host().tnc_port = std::move(port);
  Press("wq");
  EXPECT_NE(tnc->written().find("?WX?\r"), std::string::npos);
  station.xmt_on = kTrue;
  Press("op");
  EXPECT_NE(tnc->written().find("Ping! (test pkt via RELAY)"), std::string::npos);
}

TEST_F(Keys, WxShowNwsSitesIsNotImplementedYetAndSaysSo) {
  Press("ws");
  EXPECT_TRUE(ShowsText(ui::PromptRow(), 2, "Not yet implemented.."));
}

// ---- Telemetry, DX mode and Morse keys ----

TEST_F(Keys, AltTShowsTheTelemetryPage) {
  PressKey(ExtendedKey(platform::AltLetterScan('T')));
  EXPECT_EQ(station.screen_name, "TLM");
  EXPECT_TRUE(ShowsText(2, 3, " ZOLT TELEMETRY FOR DEFAULT TITLE", 15, platform::colour::kLightMagenta));
}

TEST_F(Keys, AltFSetsTheSpotBandFilterThenShowsTheAllList) {
  struct Case {
    const char* answer;
    float band;
  };
  for (const Case& c : {Case{"h", 1}, Case{"v", 2}, Case{"x", 0}}) {
    host().keyboard.Push(ExtendedKey(platform::AltLetterScan('F')));
    Press(c.answer);
    EXPECT_EQ(station.dx_band, c.band) << c.answer;
    EXPECT_EQ(station.screen_name, "ALL") << c.answer;
  }
}

// Alt-A writes the call-prefix names over the map in DX mode only.
TEST_F(Keys, AltAWritesThePrefixNamesInDxModeOnly) {
  UseShippedMaps();
  PressKey(ExtendedKey(platform::AltLetterScan('A')));
  EXPECT_NE(station.trace_text, "In DXall");
  station.dx_mode = kTrue;
  station.view_lat = 15, station.view_long = 0, station.view_range = 8192;
  map::ChooseMap();
  PressKey(ExtendedKey(platform::AltLetterScan('A')));
  EXPECT_EQ(station.trace_text, "In DXall");
  EXPECT_EQ(station.error_code, 0);
}

TEST_F(Keys, CwTestSendsTestDeAndTheOwnCallsign) {
  station.posit_list[0].Assign("N0CALL    141020 @141020/3900.00N/07600.00W-NewUser");
  Press("cwt");
  const std::vector<platform::Tone> sent = zolt::testing::TestSpeaker().tones();
  ASSERT_FALSE(sent.empty());
  host().speaker = std::make_unique<platform::RecordingSpeaker>();
  screens::SendMorse("test de N0CALL");
  EXPECT_EQ(sent, zolt::testing::TestSpeaker().tones());
}

}  // namespace
}  // namespace zolt::core

// The CONTROLS and SETUP menus, PosRate, the WIDE alias page, the area
// query, F9 and Find: each answer's effect on the settings, the status words
// the controls row shows afterwards, and what the TNC is sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../map/map_fixture.h"
#include "base/number.h"
#include "base/state.h"
#include "core/keys.h"
#include "link/serial_link.h"
#include "map/map_files.h"
#include "nav/grid.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/serial.h"
#include "screens/setup_menus.h"

namespace zolt::screens {
namespace {

using base::kFalse;
using base::kTrue;
using base::station;
using testing::ShowsText;
using testing::TypeKeys;

// A port whose writes fail, as an adapter that was unplugged.
class UnpluggedPort : public platform::MemorySerialPort {
 public:
  // A refused write makes link::SendTnc drop the host's tnc_port, so one command through this port
  // is enough to bring about the state after a device error.
  bool Write(std::string_view) override { return false; }
};

// Menu tests put the keys in the keyboard buffer before the call, since the menu reads its answers
// while it runs. What is left in the buffer goes to the next reader, so the typed text has to
// match the questions asked.
class SetupMenus : public testing::MapTest {
 protected:
  // Table tests call this again by hand for each case, so that switches and paths changed by one
  // case do not decide the next.
  void SetUp() override {
    MapTest::SetUp();
    station.tnc_present = kTrue;
    station.tnc_port = "COM1:";
    station.my_call = "N0CALL   ";
    // Fixed columns: call 1-10, receipt time 11-16, kind 18, report time 19-24, position 26-43,
    // symbol 44 and comment from 45. Tests below read 18-25 and 45 onward, so a change in the
    // padding after the call breaks them.
    station.posit_list[0].Assign("N0CALL    141020 @141020/3858.70N/07629.50W-Annapolis");
  }

  // A memory TNC behind the host's port opener; every open gives a new one.
  void InstallPortOpener() {
    // The raw pointer is taken before the move, as the unique_ptr is empty afterwards. The host
    // owns the port; `opened` is for looking at what was written and holds good until the host
    // replaces or closes that port.
    platform::host().open_port = [this](const std::string&, int, int&) {
      auto port = std::make_unique<platform::MemorySerialPort>();
      opened = port.get();
      ++open_count;
      return std::unique_ptr<platform::SerialPort>(std::move(port));
    };
  }

  // The reference points into the port that the host now owns, so it must not be used after the
  // port is closed or another one is installed.
  platform::MemorySerialPort& InstallTnc() {
    auto port = std::make_unique<platform::MemorySerialPort>();
    auto& memory = *port;
    platform::host().tnc_port = std::move(port);
    return memory;
  }

  static int ControlsRow() { return station.bottom_row - 1; }

  // A map list of one world map, for the tests that redraw the map.
  void WriteWorldMap() {
    // List and map are both written before LoadMapList runs, because the list names the map file.
    WriteList("WORLD.MAP, 0, 0, 20000\n");
    WriteMap("WORLD.MAP", MapText(0, 0, 100, " 0,0,15\n 10,10\n 20,20\n"));
    map::LoadMapList();
  }

  // Not owned, and null until the opener has run. Tests assert open_count first and then
  // dereference this.
  platform::MemorySerialPort* opened = nullptr;
  int open_count = 0;
};

// ---- CONTROLS ----

// Columns of the controls row items: XMT 1, LOG 6, UP 12, DR 17, CW 22,
// PFL 27, listing 32, band 39, fade 45, path 50.
struct ControlCase {
  // Several keys in one string walk through a submenu: "WE" takes W for the CW commands and then E
  // within them.
  const char* keys;
  int column;
  // For the switches the case of the word carries the state: " XMT " is on, " xmt " is off. A
  // comparison that ignored case would miss a toggle that did nothing.
  const char* word;
};

TEST_F(SetupMenus, EachControlShowsItsNewStatusWordOnTheControlsRow) {
  const ControlCase cases[] = {
      {"X", 1, " xmt "},    {"G", 6, "| log "},   {"U", 12, "| up "},   {"R", 17, "| dr "},
      {"P", 27, "| pfl"},   {"B", 32, "| BCNS "}, {"O", 32, "| othr "}, {"F", 45, "|fade"},
      {"D", 32, "| *DX* "}, {"WE", 22, "| CW "},  {"WD", 22, "| cw "},
  };
  for (const auto& c : cases) {
    // Without a fresh start the flags of earlier rows would remain: after "D" the listing item
    // could still show *DX*, and a repeated toggle would show the opposite word.
    SetUp();
    TypeKeys(c.keys);
    ControlsMenu();
    EXPECT_TRUE(ShowsText(ControlsRow(), c.column, c.word)) << c.keys << " should show " << c.word;
  }
}

TEST_F(SetupMenus, ASecondToggleTurnsTheControlBackOn) {
  TypeKeys("X");
  ControlsMenu();
  TypeKeys("X");
  ControlsMenu();
  // Flag and row are checked separately, since the row could show the right word while the setting
  // behind it is wrong.
  EXPECT_EQ(station.xmt_on, kTrue);
  EXPECT_TRUE(ShowsText(ControlsRow(), 1, " XMT "));
}

TEST_F(SetupMenus, ControlsMenuReturnsItsAnswerForTheCallersRedraw) {
  TypeKeys("R");
  EXPECT_EQ(ControlsMenu(), "R");
  // The "R" was used up by the first call, so this one finds an empty buffer and must come back by
  // itself with an empty answer.
  EXPECT_EQ(ControlsMenu(), "");  // no key within the wait
}

TEST_F(SetupMenus, AnAnswerOutsideTheMenuChangesNothing) {
  // A full copy, not a reference, so what the menu writes to `station` does not reach the values
  // compared below.
  const base::State before = station;
  TypeKeys("Q");
  ControlsMenu();
  EXPECT_EQ(station.xmt_on, before.xmt_on);
  EXPECT_EQ(station.log_on, before.log_on);
  EXPECT_EQ(station.beacons_only, before.beacons_only);
  EXPECT_EQ(station.hf_band, before.hf_band);
}

TEST_F(SetupMenus, XmtSwitchedOnWithoutATncIsUndoneOnTheControlsRow) {
  station.tnc_present = 0;
  // Starting from off matters: X then asks for on, and the flag can end off again just because the
  // missing TNC undoes it. Starting from on, a plain toggle would pass too.
  station.xmt_on = kFalse;
  TypeKeys("X");
  ControlsMenu();
  EXPECT_EQ(station.xmt_on, kFalse);
  EXPECT_TRUE(ShowsText(ControlsRow(), 1, " xmt "));
}

TEST_F(SetupMenus, FadeSwitchedOffNotesTheTime) {
  const float now = platform::host().clock->SecondsSinceMidnight();
  TypeKeys("F");
  ControlsMenu();
  EXPECT_EQ(station.fade_on, kFalse);
  // Compared with >= because the clock may move on between reading `now` and the key being
  // handled.
  EXPECT_GE(station.fade_off_time, now);
  // Cleared so that the second toggle can be told apart: switching fade on must leave the time
  // alone, and a fresh note of the time would show as a value other than 0.
  station.fade_off_time = 0;
  TypeKeys("F");
  ControlsMenu();
  EXPECT_EQ(station.fade_on, kTrue);
  EXPECT_EQ(station.fade_off_time, 0);
}

// ---- Band switch ----

struct BandCase {
  const char* key;
  const char* path_before;
  // Nonzero stands for a TNC that is initialised on a band switch even when the path stays the
  // same.
  float kam;
  const char* path_after;
  // Judged by the bytes sent: "conv\r" appears in the port's output when the TNC was initialised.
  bool initialised;
};

TEST_F(SetupMenus, BandSwitchMovesTheDefaultPathAndInitialisesTheTncWhenNeeded) {
  // A default path follows the band: RELAY or RELAY,WIDE becomes NONE on HF, and NONE becomes
  // RELAY on VHF. WIDE and W3XYZ are left as they are. Initialising follows a changed path, so
  // WIDE to WIDE sends nothing unless kam_tnc is set, as the two WIDE rows show.
  const BandCase cases[] = {
      {"H", "RELAY", 0, "NONE", true}, {"H", "RELAY,WIDE", 0, "NONE", true},
      {"H", "WIDE", 0, "WIDE", false}, {"H", "WIDE", kTrue, "WIDE", true},
      {"V", "NONE", 0, "RELAY", true}, {"V", "W3XYZ", 0, "W3XYZ", false},
  };
  for (const auto& c : cases) {
    SetUp();
    // Installed anew for each case, so written() holds this case's output and no "conv\r" from an
    // earlier row.
    auto& tnc = InstallTnc();
    station.unproto_path = c.path_before;
    station.kam_tnc = c.kam;
    TypeKeys(c.key);
    ControlsMenu();
    EXPECT_EQ(station.hf_band, std::string(c.key) == "H" ? kTrue : kFalse);
    EXPECT_EQ(station.unproto_path, c.path_after) << c.key << " " << c.path_before;
    EXPECT_EQ(tnc.written().find("conv\r") != std::string::npos, c.initialised)
        << c.key << " " << c.path_before;
  }
}

TEST_F(SetupMenus, WithTodaysFormsTheBandSwitchUsesWide1Wide2InPlaceOfRelay) {
  // The VHF default is now WIDE1-1,WIDE2-1, yet RELAY still counts as a default when going to HF,
  // so a path set under the older forms is also moved to NONE. WIDE2-2 is the user's own and
  // stays, with nothing sent.
  const BandCase cases[] = {
      {"V", "NONE", 0, "WIDE1-1,WIDE2-1", true},
      {"H", "WIDE1-1,WIDE2-1", 0, "NONE", true},
      {"H", "RELAY", 0, "NONE", true},
      {"H", "WIDE2-2", 0, "WIDE2-2", false},
  };
  for (const auto& c : cases) {
    SetUp();
    auto& tnc = InstallTnc();
    station.todays_forms = kTrue;
    station.unproto_path = c.path_before;
    TypeKeys(c.key);
    ControlsMenu();
    EXPECT_EQ(station.unproto_path, c.path_after) << c.key << " " << c.path_before;
    EXPECT_EQ(tnc.written().find("conv\r") != std::string::npos, c.initialised) << c.key << " " << c.path_before;
  }
  // Without today's forms the path WIDE1-1,WIDE2-1 is one the user chose.
  SetUp();
  InstallTnc();
  // The same path that became NONE above stays here, because todays_forms is not set: whether a
  // path is a default depends on that switch and not on the text alone.
  station.unproto_path = "WIDE1-1,WIDE2-1";
  TypeKeys("H");
  ControlsMenu();
  EXPECT_EQ(station.unproto_path, "WIDE1-1,WIDE2-1");
}

TEST_F(SetupMenus, TodaysFormsSettingTogglesFromTheSetupMenu) {
  station.todays_forms = kTrue;
  TypeKeys("F");
  SetupMenu();
  EXPECT_EQ(station.todays_forms, 0);
  EXPECT_TRUE(zolt::testing::FramedRowShows(static_cast<int>(station.bottom_row) - 3, 1, " Today's forms OFF"));
  TypeKeys("F");
  SetupMenu();
  EXPECT_EQ(station.todays_forms, kTrue);
}

TEST_F(SetupMenus, HfAndVhfShowOnTheControlsRow) {
  InstallTnc();
  TypeKeys("H");
  ControlsMenu();
  // One string covers three neighbouring items: the band at column 39, fade at 45 and the path at
  // 50. "HF" takes an extra blank after it, so that fade stays in its column when the band changes
  // to "VHF".
  EXPECT_TRUE(ShowsText(ControlsRow(), 39, "| HF  |FADE| VIA NONE"));
  TypeKeys("V");
  ControlsMenu();
  EXPECT_TRUE(ShowsText(ControlsRow(), 39, "| VHF |FADE| VIA RELAY"));
}

// ---- DX mode and CW COMMANDS ----

TEST_F(SetupMenus, DxModeShowsTheWorldAndItsEndReturnsHomeAndFreesTheHeaders) {
  // Home values differ from the world view (15, 0, 8192), so the checks after the second D tell a
  // real return from a view left where it was.
  station.home_lat = 38.5f;
  station.home_long = 76.25f;
  station.home_range = 16;
  // The two header entries below lie within this count. Leaving DX mode has to blank them both,
  // since they hold DX spots and not the headers of heard stations.
  station.latest_count = 2;
  station.header_list[1].Assign("DX de K1ABC: 14025.0 W1AW");
  station.header_list[2].Assign("DX de K2ABC: 7025.0 W2AW");
  TypeKeys("D");
  ControlsMenu();
  EXPECT_EQ(station.dx_mode, kTrue);
  EXPECT_EQ(station.cw_enabled, kTrue);
  EXPECT_EQ(station.beacons_only, kFalse);
  EXPECT_EQ(station.view_lat, 15);
  EXPECT_EQ(station.view_long, 0);
  EXPECT_EQ(station.view_range, 8192);

  TypeKeys("D");
  ControlsMenu();
  EXPECT_EQ(station.dx_mode, kFalse);
  EXPECT_EQ(station.cw_enabled, kFalse);
  EXPECT_EQ(station.beacons_only, kTrue);
  EXPECT_EQ(station.view_lat, 38.5f);
  EXPECT_EQ(station.view_long, 76.25f);
  EXPECT_EQ(station.view_range, 16);
  EXPECT_TRUE(station.header_list[1].IsBlank());
  EXPECT_TRUE(station.header_list[2].IsBlank());
}

TEST_F(SetupMenus, CwFrequencyOnlyTogglesInDxMode) {
  // The same keys are given twice: outside DX mode they must leave the switch off, and with
  // dx_mode set they turn it on. The first half would fail if the menu ignored the mode.
  TypeKeys("WF");
  ControlsMenu();
  EXPECT_EQ(station.cw_freq_on, kFalse);
  station.dx_mode = kTrue;
  TypeKeys("WF");
  ControlsMenu();
  EXPECT_EQ(station.cw_freq_on, kTrue);
  EXPECT_TRUE(ShowsText(ControlsRow(), 22, "|FREQ"));
}

TEST_F(SetupMenus, CwSpeedTakesAPositiveAnswerOnly) {
  TypeKeys("WS20\r");
  ControlsMenu();
  EXPECT_EQ(station.cw_speed, 20);
  // The 20 set above is the witness: 0 and "fast" are refused when the speed is still 20, while
  // taking them as numbers would leave 0.
  TypeKeys("WS0\r");
  ControlsMenu();
  EXPECT_EQ(station.cw_speed, 20);
  TypeKeys("WSfast\r");
  ControlsMenu();
  EXPECT_EQ(station.cw_speed, 20);
}

// ---- SETUP ----

TEST_F(SetupMenus, SetupTncReopensAPortClosedByADeviceError) {
  // In place before the failing write, so any reopening goes through the counter; open_count of 1
  // then also shows that the port was not reopened before SETUP asked for it.
  InstallPortOpener();
  platform::host().tnc_port = std::make_unique<UnpluggedPort>();
  link::SendTnc("MYCALL N0CALL");
  ASSERT_EQ(platform::host().tnc_port, nullptr) << "a refused write closes the port";

  TypeKeys("T");
  SetupMenu();
  ASSERT_EQ(open_count, 1);
  // The port in use must be the one the opener made, which also keeps `opened` valid for the two
  // checks that follow.
  ASSERT_EQ(platform::host().tnc_port.get(), opened);
  EXPECT_NE(opened->written().find("MYCALL N0CALL\r"), std::string::npos);
  EXPECT_NE(opened->written().find("conv\r"), std::string::npos);
}

TEST_F(SetupMenus, LinksMenuSetsAndOpensEachLink) {
  int connects = 0;
  // Network links get a memory port, so no connection is made. `connects` is a local held by
  // reference, so this opener may be called only while the test is running.
  platform::host().open_socket = [&](const std::string&, int, int&) {
    ++connects;
    return std::unique_ptr<platform::SerialPort>(std::make_unique<platform::MemorySerialPort>());
  };
  TypeKeys("LTkiss-tcp:localhost:8001\r");
  SetupMenu();
  EXPECT_EQ(station.tnc_port, "kiss-tcp:localhost:8001");
  EXPECT_EQ(station.tnc_present, kTrue);
  ASSERT_TRUE(platform::host().tnc_port);
  EXPECT_EQ(connects, 1) << "the KISS TNC is reached and initialised at once";

  TypeKeys("LGgpsd:localhost\r");
  SetupMenu();
  EXPECT_EQ(station.aux_port, "gpsd:localhost");
  EXPECT_EQ(station.gps_on, kTrue);
  ASSERT_TRUE(platform::host().aux_port);

  TypeKeys("LFfeedserver.example.net:14580\r");
  SetupMenu();
  // The menu puts "feed:" before the typed host and port; the stored text is what names the kind
  // of link.
  EXPECT_EQ(station.feed_link, "feed:feedserver.example.net:14580");
  ASSERT_TRUE(platform::host().feed_port);
  // A "y" has the passcode worked out from my_call. The call is padded to nine characters in
  // SetUp, and those blanks must not count towards the result.
  TypeKeys("LPy\r");
  SetupMenu();
  EXPECT_EQ(station.feed_passcode, "13023") << "the passcode of N0CALL";

  // Lower case "none" is stored as "NONE", and the open port is closed with it instead of staying
  // connected until the next start.
  TypeKeys("LFnone\r");
  SetupMenu();
  EXPECT_EQ(station.feed_link, "NONE");
  EXPECT_FALSE(platform::host().feed_port);
  platform::host().aux_port.reset();
}

TEST_F(SetupMenus, SetupTncTriesATncShownAbsentAgain) {
  InstallPortOpener();
  station.tnc_port = "COM1:";
  station.tnc_present = 0;  // its port would not open at start
  TypeKeys("T");
  SetupMenu();
  // An absent TNC is not a final state: the menu tries the port again and sets the flag once it
  // opens, where a test on tnc_present alone would have blocked the retry.
  EXPECT_EQ(station.tnc_present, kTrue);
  ASSERT_EQ(open_count, 1);
  EXPECT_NE(opened->written().find("conv\r"), std::string::npos);
}

TEST_F(SetupMenus, SetupAnswersForTheCaller) {
  TypeKeys("S");
  // SetupMenu does not save or send by itself here; it hands back a word such as "SAVE" or "DoPos"
  // for the caller to act on, and an empty string when nothing is left to do.
  EXPECT_EQ(SetupMenu(), "SAVE");
  TypeKeys("MG");
  EXPECT_EQ(SetupMenu(), "DoPos");
  TypeKeys("GS");  // SPM: its "S" is not a SAVE
  EXPECT_EQ(SetupMenu(), "");
  EXPECT_EQ(station.gps_via_tnc, kTrue);
}

TEST_F(SetupMenus, AltSSaveWritesTheConfigurationUnderTheGivenExtension) {
  // Alt-S is an extended key and is pushed as such. One DispatchKeys call takes it, and the menu
  // it opens then reads the S and the extension from the same buffer.
  platform::host().keyboard.Push(platform::ExtendedKey(platform::AltLetterScan('S')));
  TypeKeys("S");  // SAVE
  TypeKeys("GPS\r");
  core::DispatchKeys();
  EXPECT_EQ(station.config_name, "\\CFIG63A.GPS");
  // The leading backslash of config_name is the root of the program's own file tree, so on disk
  // the file lies under the test directory root_.
  EXPECT_TRUE(std::filesystem::exists(root_ / "CFIG63A.GPS"));
}

struct OptionCase {
  const char* keys;
  // A pointer to member lets one table name different State fields; it is applied to the global
  // `station` with .* after the menu returns.
  float base::State::*flag;
  float expected;
};

TEST_F(SetupMenus, OptionMenusSetTheirSwitches) {
  using S = base::State;
  // A key that changes more than one field has a row for each: GH sets hsp_on and gps_via_tnc,
  // while MG sets grid_posits and clears beacons_only and posit_page.
  const OptionCase cases[] = {
      {"OB", &S::quiet_on, kTrue},    {"OS", &S::screen_saver_on, kTrue}, {"GA", &S::arnav_on, kTrue},
      {"GD", &S::dgps_on, kTrue},     {"GI", &S::info_gga, kTrue},        {"GK", &S::streets_on, kTrue},
      {"GT", &S::timesync, kTrue},    {"GH", &S::hsp_on, kTrue},          {"GH", &S::gps_via_tnc, kTrue},
      {"GS", &S::gps_via_tnc, kTrue}, {"MA", &S::amtor_mode, kTrue},      {"MS", &S::hear_own, kTrue},
      {"MG", &S::grid_posits, kTrue}, {"MG", &S::beacons_only, kFalse},   {"MG", &S::posit_page, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    // Given values other than those MG should leave, so its two clearing rows cannot pass on a
    // default.
    station.beacons_only = kTrue;
    station.posit_page = 16;
    TypeKeys(c.keys);
    SetupMenu();
    EXPECT_EQ(station.*c.flag, c.expected) << c.keys;
  }
}

TEST_F(SetupMenus, NoGpsTurnsOffEveryGpsMode) {
  station.hsp_on = station.gps_via_tnc = station.gps_on = kTrue;
  TypeKeys("GN");
  SetupMenu();
  EXPECT_EQ(station.hsp_on, kFalse);
  EXPECT_EQ(station.gps_via_tnc, kFalse);
  EXPECT_EQ(station.gps_on, kFalse);
}

TEST_F(SetupMenus, GridSquareModeStampsTheOwnRecordsWithTheCursorLocator) {
  station.latest_list[0].Assign("N0CALL    141020 @141020/ZOLT 6.5 on line.");
  // The ordinary stamp, which goes back into both records when grid mode ends.
  station.stamp_posit = "@141020/";
  station.cursor_lat = 38.98f;
  station.cursor_long = 76.48f;
  TypeKeys("MG");
  SetupMenu();
  // Eight characters, "@", a six-character locator and "]", fill columns 18-25 exactly, so the
  // position from column 26 on does not shift. Longitudes count positive to the west, so this
  // cursor lies in square FM18.
  const std::string field = "@" + nav::MaidenheadLocator(38.98f, 76.48f) + "]";
  EXPECT_EQ(station.posit_list[0].Get(18, 8), field);
  EXPECT_EQ(station.latest_list[0].Get(18, 8), field);
  // The text of the own beacon, from column 26 of latest_list[0], takes the place of "Annapolis"
  // in the position comment.
  EXPECT_EQ(base::RTrim(station.posit_list[0].From(45)), "ZOLT 6.5 on line.");

  TypeKeys("MG");
  SetupMenu();
  EXPECT_EQ(station.grid_posits, kFalse);
  EXPECT_EQ(station.beacons_only, kTrue);
  EXPECT_EQ(station.posit_list[0].Get(18, 8), "@141020/");
  EXPECT_EQ(station.latest_list[0].Get(18, 8), "@141020/");
}

TEST_F(SetupMenus, SpecialEventModeSendsToItsOwnDestination) {
  auto& tnc = InstallTnc();
  // Both start opposite to what special-event mode needs, so the checks show that MI ends DX mode
  // and turns the beacons filter back on.
  station.dx_mode = kTrue;
  station.beacons_only = kFalse;
  TypeKeys("MI");
  SetupMenu();
  EXPECT_EQ(station.spcl_mode, kTrue);
  EXPECT_EQ(station.dx_mode, kFalse);
  EXPECT_EQ(station.beacons_only, kTrue);
  EXPECT_NE(tnc.written().find("UN SPCL VIA RELAY\r"), std::string::npos);
  EXPECT_TRUE(ShowsText(ControlsRow(), 32, "|*SPCL*"));
}

struct NumberCase {
  const char* keys;
  float base::State::*value;
  float expected;
};

TEST_F(SetupMenus, OtherSettingsTakeTheNumberOfTheAnswer) {
  using S = base::State;
  // Fractions are cut towards zero: -7.6 gives -7, not -8. Text that is no number reads as 0,
  // which is a valid zone, while 30 is out of range and the zone stands at -5.
  const NumberCase cases[] = {
      {"OM-7.6\r", &S::mag_var, -7}, {"OM12\r", &S::mag_var, 12},   {"OZ-8\r", &S::time_zone, -8},
      {"OZabc\r", &S::time_zone, 0}, {"OZ30\r", &S::time_zone, -5},
  };
  for (const auto& c : cases) {
    SetUp();
    TypeKeys(c.keys);
    SetupMenu();
    EXPECT_EQ(station.*c.value, c.expected) << c.keys;
  }
}

TEST_F(SetupMenus, MagVarExplainsWhatItCorrects) {
  TypeKeys("OM-7\r");
  SetupMenu();
  EXPECT_TRUE(
      ShowsFramedText(station.bottom_row - 3, 1, "MagVar only corrects Magnetic DF BEAM HEADINGS to TRUE."));
}

// ---- PosRate ----

struct PosRateCase {
  const char* name;
  float gps_via_tnc, hsp_on, df_on, wx_on, gps_on;
  // One Enter for each question expected; an empty answer keeps the present value.
  const char* answers;
  float aux_interval, aux_xmit_period, posit_period;
  bool position_due_now;
};

TEST_F(SetupMenus, PosRatePeriodsHoldTheirMinimums) {
  // The refresh minimum depends on the device: 5 for GPS or weather, 1 for DF, none without a
  // device. posit_period is half the transmit answer as typed, so 120 gives 60, and 4 gives 2
  // although aux_xmit_period is raised to 10. With no transmit answer it keeps its 30.
  const PosRateCase cases[] = {
      {"both taken", 0, 0, 0, 0, kTrue, "12\r120\r", 12, 120, 60, true},
      {"transmit 4 is raised to 10", 0, 0, 0, 0, 0, "\r4\r", 30, 10, 2, true},
      {"GPS refresh at least 5", 0, 0, 0, 0, kTrue, "2\r\r", 5, 600, 30, false},
      {"weather refresh at least 5", 0, 0, 0, kTrue, 0, "3\r\r", 5, 600, 30, false},
      {"DF refresh at least 1", 0, 0, kTrue, 0, 0, "0\r\r", 1, 600, 30, false},
      {"no device: no refresh minimum", 0, 0, 0, 0, 0, "0\r\r", 0, 600, 30, false},
      {"GPS on the TNC port: no refresh question", kTrue, 0, 0, 0, 0, "60\r", 30, 60, 30, true},
      {"switched GPS port: both questions", kTrue, kTrue, 0, 0, 0, "8\r60\r", 8, 60, 30, true},
  };
  for (const auto& c : cases) {
    SetUp();
    station.gps_via_tnc = c.gps_via_tnc;
    station.hsp_on = c.hsp_on;
    station.df_on = c.df_on;
    station.wx_on = c.wx_on;
    station.gps_on = c.gps_on;
    // No time of day is negative, so any other value afterwards means PosRate scheduled a report.
    // That happens in the rows that answer the transmit question.
    station.next_posit = -1;
    TypeKeys(c.answers);
    PosRate();
    EXPECT_EQ(station.aux_interval, c.aux_interval) << c.name;
    EXPECT_EQ(station.aux_xmit_period, c.aux_xmit_period) << c.name;
    EXPECT_EQ(station.posit_period, c.posit_period) << c.name;
    EXPECT_EQ(station.next_posit != -1, c.position_due_now) << c.name;
    // Guards the number of questions: if one were skipped, its answer would stay here and be taken
    // as a key by the next menu.
    EXPECT_TRUE(platform::host().keyboard.Read().empty()) << c.name << ": an answer was left over";
  }
}

TEST_F(SetupMenus, PosRateIsReachedFromSetup) {
  TypeKeys("P20\r300\r");
  SetupMenu();
  EXPECT_EQ(station.aux_interval, 20);
  EXPECT_EQ(station.aux_xmit_period, 300);
}

// ---- WIDE ----

TEST_F(SetupMenus, WideAliasSetsTheTncAliasAndTheOwnComment) {
  auto& tnc = InstallTnc();
  TypeKeys("Y");
  WideAlias();
  // Ctrl-C brings the TNC from converse to command mode, without which MYA would go out as text;
  // "conv" then returns it to converse mode.
  EXPECT_NE(tnc.written().find("\x03"), std::string::npos);
  EXPECT_NE(tnc.written().find("MYA WIDE\rconv\r"), std::string::npos);
  EXPECT_EQ(station.my_alias, "WIDE");
  // Exactly 35 characters with the blank at the end, enough to cover columns 45-79 so that nothing
  // of an older, longer comment shows through.
  EXPECT_EQ(station.posit_list[0].Get(45, 35), "WIDE area ZOLT digi (manually set) ");
  EXPECT_TRUE(ShowsText(station.bottom_row - 5, 1, "YOU ARE NOW WIDE!"));
}

TEST_F(SetupMenus, WideAliasRefusedSendsNothing) {
  auto& tnc = InstallTnc();
  const base::Record80 own = station.posit_list[0];
  TypeKeys("N");
  WideAlias();
  EXPECT_EQ(tnc.written(), "");
  EXPECT_EQ(station.my_alias, "RELAY");
  EXPECT_EQ(station.posit_list[0], own);
}

// ---- Query ----

struct QueryCase {
  float hf, signed_long;
  const char* answer;
  const char* text;
};

TEST_F(SetupMenus, QueryAtTheCursorCarriesItsRadius) {
  // The radius offered is 64 on VHF and 4096 on HF, and a typed number replaces it. West is
  // positive inside the program; with query_signed_long it goes out as -76.48, otherwise a blank
  // stands in the sign column and the fields keep their places.
  const QueryCase cases[] = {
      {0, 0, "\r", "?ZOLT? 38.98, 76.48 , 64"},
      {0, kTrue, "\r", "?ZOLT? 38.98,-76.48 , 64"},
      {kTrue, 0, "\r", "?ZOLT? 38.98, 76.48 , 4096"},
      {0, 0, "150\r", "?ZOLT? 38.98, 76.48 , 150"},
  };
  for (const auto& c : cases) {
    SetUp();
    station.hf_band = c.hf;
    station.query_signed_long = c.signed_long;
    station.cursor_lat = 38.98f;
    station.cursor_long = 76.48f;
    TypeKeys(c.answer);
    SendQuery();
    EXPECT_EQ(station.query_text, c.text);
    EXPECT_EQ(station.query_count, 2);
  }
}

TEST_F(SetupMenus, QueryTextFieldsSitWhereTheReceiverReadsThem) {
  // The figures are cut, not rounded: -33.8688 becomes -33.86 and -151.2093 becomes -151.20.
  // Latitude fills offsets 6-11 and longitude 13-19 with a comma after each, so this longest form
  // still leaves the radius at 21.
  const std::string text = QueryTextFor(-33.8688f, -151.2093f, 64);
  EXPECT_EQ(text.substr(6, 6), "-33.86");
  EXPECT_EQ(text.substr(13, 7), "-151.20");
  EXPECT_EQ(text.substr(21), " 64");
}

// ---- F9 ----

TEST_F(SetupMenus, CentreOnAllCoversEveryStationInTheArea) {
  WriteWorldMap();
  station.posit_count = 3;
  station.posit_list[1].Assign("W3AAA     141020 @141020/3900.00N/07600.00W-");
  station.posit_list[2].Assign("W3BBB     141020 @141020/4100.00N/07400.00W-");
  station.posit_list[3].Assign("VK2CCC    141020 @141020/1000.00S/15100.00E-");  // outside: left out
  CentreOnAll();
  // Midway between 39 and 41 north, and between 76 and 74 west. If the station at 10 south were
  // counted, the latitude would come to 15.5.
  EXPECT_FLOAT_EQ(station.view_lat, 40);
  EXPECT_FLOAT_EQ(station.view_long, 75);
  EXPECT_EQ(station.view_range, 64);
}

TEST_F(SetupMenus, CentreOnAllWithNoStationKeepsTheView) {
  WriteWorldMap();
  station.view_lat = 38.5f;
  station.view_long = 76.5f;
  station.view_range = 32;
  CentreOnAll();
  EXPECT_EQ(station.view_lat, 38.5f);
  EXPECT_EQ(station.view_long, 76.5f);
  EXPECT_EQ(station.view_range, 32);
}

// ---- Find ----

TEST_F(SetupMenus, FindSelectsTheLastStationBeginningWithTheAnswer) {
  station.posit_count = 3;
  station.posit_list[1].Assign("AB1CD     141020 @141020/3900.00N/07600.00W-");
  station.posit_list[2].Assign("XY9ZZ     141020 @141020/3910.00N/07610.00W-");
  station.posit_list[3].Assign("AB2EF     141020 @141020/3920.00N/07620.00W-");
  // LatestList holds AB1CD, the other match, and not AB2EF, so a lookup under the wrong call would
  // give 1 and not -1.
  station.latest_count = 1;
  station.latest_list[1].Assign("AB1CD     141020 hello");
  station.screen_name = "MAP";
  // Lower case finds the upper-case calls. Entries 1 and 3 both begin with AB, and the later one
  // is selected.
  TypeKeys("ab\r");
  FindStation();
  EXPECT_EQ(station.found_index, 3);
  // The station panel looked AB2EF up in LatestList: it is not there.
  EXPECT_EQ(station.latest_index, -1);
  EXPECT_TRUE(ShowsText(station.bottom_row - 3, 1, " Cursr@ AB2EF"));
  // Positions are written in degrees and minutes, so 3920.00N is 39 + 20/60 degrees.
  EXPECT_FLOAT_EQ(station.cursor_lat, 39 + 20.0f / 60);
  EXPECT_FLOAT_EQ(station.cursor_long, 76 + 20.0f / 60);
}

TEST_F(SetupMenus, FindOffTheMapShowsThePositsPageOfTheStation) {
  station.posit_count = 20;
  for (int i = 1; i <= 20; ++i)
    station.posit_list[i].Assign("K" + std::to_string(100 + i) + "      141020 @141020/3900.00N/07600.00W-");
  station.screen_name = "POSITS";
  TypeKeys("K118\r#");  // the CMDS menu opens on its row: #Mark
  FindStation();
  EXPECT_EQ(station.found_index, 18);
  // Entry 18 does not fit on the first page, so the list has to be turned before the CMDS menu can
  // open on its row.
  EXPECT_EQ(station.posit_page, 16);
  EXPECT_EQ(station.screen_name, "POSITS");
  // The "#" typed after the call reached the CMDS menu, which acted on the station found and not
  // on the row where the cursor had been.
  EXPECT_EQ(station.special_mark[18], base::kTrue);
}

TEST_F(SetupMenus, FindWithoutAMatchSaysSo) {
  station.screen_name = "MAP";
  TypeKeys("ZZ9\r");
  FindStation();
  // -1 means no station; 0 would not do, as entry 0 of PositList is the own station.
  EXPECT_EQ(station.found_index, -1);
  EXPECT_TRUE(ShowsText(station.bottom_row - 2, 2, "STATION ZZ9 NOT FOUND!"));
  EXPECT_FALSE(testing::TestSpeaker().tones().empty());
}

// ---- VIEW ----

TEST_F(SetupMenus, EnterViewSwitchesToTheViewScreen) {
  station.screen_name = "MAP";
  // Set beforehand so that the check below shows EnterView clearing it.
  station.msgs_shown = kTrue;
  EnterView();
  EXPECT_EQ(station.screen_name, "VIEW");
  EXPECT_EQ(station.msgs_shown, kFalse);
}

// ---- Keys ----

TEST_F(SetupMenus, ControlsKeyShowsThePositsListAfterThePositionFilter) {
  base::station.screen_name = "MAP";
  // "c" opens CONTROLS and "p" answers it, both within one DispatchKeys call. The dispatcher then
  // uses the answer returned by the menu to bring up the list.
  TypeKeys("cp");
  core::DispatchKeys();
  EXPECT_EQ(base::station.pos_filter, base::kTrue);
  EXPECT_EQ(base::station.screen_name, "POSITS");
}

TEST_F(SetupMenus, OperationsQueryAndF9AreReachedByTheirKeys) {
  WriteWorldMap();
  auto& s = base::station;
  s.cursor_lat = 38.98f;
  s.cursor_long = 76.48f;
  // "o" opens the operations menu, "q" picks the query, and Enter alone accepts the radius of 64.
  TypeKeys("oq\r");
  core::DispatchKeys();
  EXPECT_EQ(s.query_text, "?ZOLT? 38.98, 76.48 , 64");

  s.posit_count = 2;
  s.posit_list[1].Assign("W3AAA     141020 @141020/3900.00N/07600.00W-");
  s.posit_list[2].Assign("W3BBB     141020 @141020/4100.00N/07400.00W-");
  // Function keys F1 to F10 have consecutive scan codes, so F9 is eight after F1.
  platform::host().keyboard.Push(platform::ExtendedKey(platform::scan::kF1 + 8));  // F9
  core::DispatchKeys();
  EXPECT_FLOAT_EQ(s.view_lat, 40);
  EXPECT_EQ(s.view_range, 64);
}

}  // namespace
}  // namespace zolt::screens

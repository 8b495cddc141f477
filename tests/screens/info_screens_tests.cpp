// The status rows, the help box, the help pages, the README viewer and the
// VIEW screen, checked as texts and on the EGA page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../base/test_host.h"
#include "base/errors.h"
#include "base/state.h"
#include "core/keys.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "screens/info_screens.h"

namespace zolt::screens {
namespace {

using base::State;
using base::kTrue;
using base::station;
using testing::FramedRowShows;
using testing::ShowsText;
using namespace platform::colour;

// The fixture gives each test a fresh test host and a station folder of its own under the
// temporary directory. The folder's name holds the process id and the test's name, so two test
// runs side by side do not write into each other's README folder. The ControlsLine, SettingsLine
// and ReadmeNames tests do without it: they check returned texts and the station state, and need
// neither page nor folder.
class InfoScreens : public ::testing::Test {
 protected:
  // The order matters: the host has to be installed before its dir is replaced, since a later
  // install would put another host in place of the one set up here.
  void SetUp() override {
    driver_ = &testing::InstallTestHost();
    root_ = std::filesystem::temp_directory_path() /
            ("zolt-info-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an aborted run that had the same process id would add its files to the
    // README listing, so it is removed before the new one is made.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "README");
    // From here on the code under test finds its files below root_, which is how a file from
    // WriteReadme comes to be the viewer's README file.
    platform::host().dir = std::make_unique<platform::StationDir>(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void WriteReadme(const std::string& name, int lines) {
    std::ofstream out(root_ / "README" / name, std::ios::binary);
    for (int i = 1; i <= lines; ++i) out << "line " << i << "\r\n";
  }
  // Kept from SetUp so that a test can set on_idle, the hook through which it looks at the screen
  // and presses keys while a page waits.
  testing::StepDriver* driver_ = nullptr;
  std::filesystem::path root_;
};

// Capitals stand for a control that is on. The cases also fix the order of precedence where
// several settings share one item: special events replace BCNS, and DX mode replaces both.
TEST(ControlsLine, ItemsFollowTheControls) {
  struct Case {
    const char* what;
    std::function<void(State&)> set;
    // Searched for anywhere in the row. The blanks and bars around a word are part of the check: "
    // xmt " with its blanks, for instance, is not found in a row that shows XMT.
    std::string expected_part;
  } cases[] = {
      {"defaults without a TNC", [](State&) {},
       " xmt | LOG | UP | DR | cw | PFL| othr | VHF |FADE| VIA RELAY"},
      {"no TNC clears Xmt", [](State& s) { s.xmt_on = kTrue; }, " xmt "},
      {"TNC with Xmt", [](State& s) { s.tnc_present = kTrue; }, " XMT | LOG "},
      {"controls off", [](State& s) { s.log_on = s.uplinks_on = s.dr_on = s.fade_on = 0; },
       " xmt | log | up | dr "},
      {"Morse on", [](State& s) { s.cw_enabled = kTrue; }, "| CW "},
      {"Morse with frequencies", [](State& s) { s.cw_enabled = s.cw_freq_on = kTrue; }, "|FREQ| PFL"},
      {"fine position filter", [](State& s) { s.pos_filter = 1; }, "| pfl| othr "},
      {"beacons only", [](State& s) { s.beacons_only = kTrue; }, "| BCNS "},
      {"special events", [](State& s) { s.beacons_only = s.spcl_mode = kTrue; }, "|*SPCL*"},
      {"DX mode wins", [](State& s) { s.beacons_only = s.spcl_mode = s.dx_mode = kTrue; }, "| *DX* "},
      {"HF", [](State& s) { s.hf_band = kTrue; }, "| HF  |FADE"},
      {"long path cut", [](State& s) { s.unproto_path = "WIDE1-1,WIDE2-2,WIDE3-3,RELAY"; },
       "| VIA WIDE1-1,WIDE2-2,WIDE3-3,"},
  };
  for (const Case& c : cases) {
    // Each case names just the fields it is about, so it has to start from the defaults. What an
    // earlier case set would otherwise shift the items.
    station = {};
    c.set(station);
    const std::string line = ControlsLineText();
    EXPECT_NE(line.find(c.expected_part), std::string::npos) << c.what << ": " << line;
    // The screen row has 80 columns. The long path case shows the rule at work: the path is cut
    // after "WIDE3-3," and RELAY is left off, so the row does not grow past its end.
    EXPECT_LE(line.size(), 80u) << c.what;
  }
  // The table sees only the lower case text. This part checks that building the row also changes
  // the state, so a caller must not take ControlsLineText for a function that merely reads.
  station = {};
  station.xmt_on = kTrue;
  ControlsLineText();
  EXPECT_EQ(station.xmt_on, 0);  // no TNC: transmission is switched off
}

// The first item names one device though several may be set. With weather, GPS and ARNAV all on,
// ARNAV is shown, so the order in which the settings are tested decides. For a KISS or feed port
// the state of the link decides between capitals and lower case.
TEST(SettingsLine, DeviceItemAndNumbers) {
  struct Case {
    const char* what;
    std::function<void(State&)> set;
    // Compared with the start of the row over its own length, so a short entry checks the device
    // item and a long one the numbers behind it too.
    std::string expected_start;
  } cases[] = {
      {"TNC only", [](State& s) { s.tnc_present = kTrue; },
       "| TNC | ScrnSvr | 15 | P-rate 30 / 600 |dgps| MYA RELAY            | BEEPS "},
      {"no TNC, or one that would not open", [](State&) {}, "| tnc | ScrnSvr "},
      {"weather", [](State& s) { s.wx_on = kTrue; }, "| WX  "},
      {"DF unit", [](State& s) { s.df_on = kTrue; }, "| DF  "},
      {"hsp stays lower case", [](State& s) { s.hsp_on = kTrue; }, "| hsp "},
      {"hsp with GPS via TNC", [](State& s) { s.hsp_on = s.gps_via_tnc = kTrue; }, "| HSP "},
      {"last match wins", [](State& s) { s.wx_on = s.gps_on = s.arnav_on = kTrue; }, "|ARNAV"},
      {"streets", [](State& s) { s.streets_on = kTrue; }, "|STRTS"},
      {"saver, DGPS, quiet",
       [](State& s) { s.tnc_present = s.screen_saver_on = s.dgps_on = s.quiet_on = kTrue; },
       "| TNC | SCRNSVR | 15 | P-rate 30 / 600 |DGPS| MYA RELAY            | beeps "},
      {"KISS TNC up", [](State& s) {
         // The link state ends in "up", which gives KISS in capitals. The case after this one has
         // the same kind of port with a lost link and gets "kiss".
         s.tnc_port = "kiss-tcp:localhost:8001";
         s.tnc_link_state = "KISS kiss-tcp:localhost:8001 up";
       }, "| KISS| ScrnSvr "},
      {"KISS TNC down", [](State& s) {
         // The feed is up here while the KISS link is lost. The item still reads "kiss": with a
         // KISS port the feed's state does not count.
         s.tnc_port = "kiss:/dev/ttyUSB0:9600";
         s.tnc_link_state = "KISS kiss:/dev/ttyUSB0:9600 lost, retry in 4 s";
         s.feed_link_state = "feed feed:x:14580 up";
       }, "| kiss| ScrnSvr "},
      {"feed alone, up", [](State& s) {
         s.tnc_port = "feed:x:14580";
         s.feed_link_state = "feed feed:x:14580 up";
       }, "| FEED| ScrnSvr "},
  };
  for (const Case& c : cases) {
    station = {};
    c.set(station);
    // Cutting the row to the length of the expected text makes this a test of how the row begins,
    // whatever follows.
    EXPECT_EQ(SettingsLineText().substr(0, c.expected_start.size()), c.expected_start) << c.what;
  }
}

// The checks run inside on_idle, while InfoPages waits for a key, because the first page is gone
// by the time the call returns.
TEST_F(InfoScreens, InfoPageShowsEachLinkAndTheKissFramesDropped) {
  station.tnc_port = "kiss-tcp:localhost:8001";
  station.tnc_link_state = "KISS kiss-tcp:localhost:8001 lost, retry in 8 s";
  station.gps_link_state = "gpsd gpsd:localhost:2947 up";
  station.kiss_frames_heard = 1520;
  station.kiss_frames_dropped = 7;
  station.feed_status = "# logresp N0CALL unverified";
  // Set once the checks have run. Without the test of it at the end, a page that never came up
  // under the name INFO1 would let the test pass with nothing checked.
  bool first_page_seen = false;
  // Each page waits for a key: the first is looked at before its key comes.
  driver_->on_idle = [&] {
    // The screen is looked at before the key is pushed, since that key lets the page go. The flag
    // keeps the checks to one time, however often the host idles.
    if (!first_page_seen && station.screen_name == "INFO1") {
      first_page_seen = true;
      EXPECT_TRUE(ShowsText(15, 1, " KISS kiss-tcp:localhost:8001 lost, retry in 8 s"));
      EXPECT_TRUE(ShowsText(16, 1, " gpsd gpsd:localhost:2947 up"));
      EXPECT_TRUE(ShowsText(17, 1, " KISS frames heard 1520, dropped as malformed 7"));
      EXPECT_TRUE(ShowsText(18, 1, " # logresp N0CALL unverified"));
    }
    // One key for each idle call carries InfoPages through its pages, without the test having to
    // know how many there are.
    platform::host().keyboard.Push(platform::Key(1, 'x'));
  };
  InfoPages();
  EXPECT_TRUE(first_page_seen);
}

// The two cases run on the same host and screen, one after the other, with the forms setting and
// the path set anew for each.
TEST_F(InfoScreens, InfoPageShowsTodaysFormsAndAPathTodaysDigipeatersDoNotRepeat) {
  struct Case {
    float on;
    const char* path;
    const char* forms_line;
    const char* note;  // empty: no note
  } cases[] = {
      {base::kTrue, "WIDE1-1,WIDE2-1", " Today's forms ON (SETUP Forms).  Own path via WIDE1-1,WIDE2-1", ""},
      {0, "RELAY", " Today's forms OFF (SETUP Forms).  Own path via RELAY",
       " Path: RELAY is not repeated by today's digipeaters; use WIDE1-1,WIDE2-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    station.todays_forms = c.on;
    station.unproto_path = c.path;
    bool first_page_seen = false;
    // The hook is set again for each case because it refers to this pass's flag and case.
    driver_->on_idle = [&] {
      if (!first_page_seen && station.screen_name == "INFO1") {
        first_page_seen = true;
        EXPECT_TRUE(ShowsText(20, 1, c.forms_line));
        // Without a note the row must be blank over its first 40 columns. An empty expected text
        // would match whatever stood there.
        EXPECT_TRUE(ShowsText(21, 1, *c.note ? std::string(c.note) : std::string(40, ' ')));
      }
      platform::host().keyboard.Push(platform::Key(1, 'x'));
    };
    InfoPages();
    EXPECT_TRUE(first_page_seen);
  }
}

// The rows are drawn by the Tab key through the dispatcher, as in use, and not by a direct call.
TEST_F(InfoScreens, TabShowsBothStatusRowsFramedInRed) {
  // What the rows held before (the suspended-processing notice) goes.
  for (const int row : {23, 24}) {
    // Asterisks over the full 80 columns make a column that the status rows fail to overwrite
    // visible.
    platform::host().ega.Locate(row, 1);
    platform::host().ega.Print(std::string(80, '*'));
  }
  testing::TypeKeys("\t");
  core::DispatchKeys();
  EXPECT_TRUE(FramedRowShows(23, 1, "| tnc | ScrnSvr | 15 | P-rate 30 / 600 |dgps"));
  EXPECT_TRUE(FramedRowShows(24, 2, "xmt | LOG | UP"));
  // Columns 76 to 80 lie behind the texts. Blanks there, in this row and the next, show that the
  // asterisks are cleared to the end of the row.
  EXPECT_TRUE(FramedRowShows(23, 76, "     "));
  EXPECT_TRUE(FramedRowShows(24, 76, "     "));
  const int h = station.row_height;
  EXPECT_TRUE(testing::LineHasColour(platform::host().ega.page(0), 22 * h - 1, 0, 639, kLightRed));
  EXPECT_TRUE(testing::LineHasColour(platform::host().ega.page(0), 24 * h, 0, 639, kLightRed));
}

// The position is the number of the first item shown: 1, 4, 7 and so on to 31, and 0 while the box
// is closed. HelpBoxKey returns true for a key the box has used.
TEST_F(InfoScreens, HelpBoxStepsByThreeAndWraps) {
  FillHelpItems();
  ShowHelpBox(1);
  EXPECT_TRUE(FramedRowShows(1, 1, " ON SCREEN HELP "));
  EXPECT_TRUE(FramedRowShows(3, 1, " arrows to see  "));
  // The limit of 20 ends the loop if the position steps past 31 and never meets it.
  int steps = 0;
  while (station.help_box_position != 31 && steps < 20) {
    EXPECT_TRUE(HelpBoxKey(platform::scan::kDown));
    ++steps;
  }
  // From 1 to 31 in steps of three is (31 - 1) / 3 = 10 steps.
  EXPECT_EQ(steps, 10);
  EXPECT_TRUE(FramedRowShows(1, 1, "TAB shows setup "));
  EXPECT_TRUE(HelpBoxKey(platform::scan::kDown));
  EXPECT_EQ(station.help_box_position, 1);
  EXPECT_TRUE(HelpBoxKey(platform::scan::kUp));
  EXPECT_EQ(station.help_box_position, 31);
  // F1 is not used by the box, yet leaves it open at its place, unlike the Left key below, which
  // is not used either but closes it.
  EXPECT_FALSE(HelpBoxKey(platform::scan::kF1));
  EXPECT_EQ(station.help_box_position, 31);
  EXPECT_FALSE(HelpBoxKey(platform::scan::kLeft));  // any other key closes it
  EXPECT_EQ(station.help_box_position, 0);
  // With the box closed, Down is no longer taken, so it is free for the screen behind.
  EXPECT_FALSE(HelpBoxKey(platform::scan::kDown));
}

// Both the box and the map have a use for the Down key. An open box must get it first, and the map
// must then not see it.
TEST_F(InfoScreens, DownKeyStepsTheHelpBoxInsteadOfTheMapCursor) {
  FillHelpItems();
  ShowHelpBox(1);
  station.screen_name = "MAP";
  // Compared exactly further down: the cursor is not to be touched at all, so no rounding can come
  // in.
  const float lat = station.cursor_lat;
  platform::host().keyboard.Push(platform::ExtendedKey(platform::scan::kDown));
  core::DispatchKeys();
  EXPECT_EQ(station.help_box_position, 4);
  EXPECT_EQ(station.cursor_lat, lat);
  EXPECT_TRUE(FramedRowShows(1, 1, " A ALL BCNS/DX  "));
}

// A dot alone does not make an extension. The four characters after the dot in LONGNAME.TEXT count
// as one, the six in V1.2NOTES do not, and .TXT is added there. Answers in lower case come back in
// capitals.
TEST(ReadmeNames, TxtIsAddedOnlyWithoutAnExtension) {
  const struct {
    const char* answer;
    const char* name;
  } cases[] = {
      {"notes", "NOTES.TXT"},
      {"NOTES.DOC", "NOTES.DOC"},
      {"A.B", "A.B"},
      {"readme.1", "README.1"},
      {"X", "X.TXT"},
      {"LONGNAME.TEXT", "LONGNAME.TEXT"},
      {"V1.2NOTES", "V1.2NOTES.TXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadmeFileName(c.answer), c.name) << c.answer;
}

// The file has 60 lines and a page shows 22, so neither the scroll nor the next page reaches the
// end of the file.
TEST_F(InfoScreens, ReadmeViewerPagesAndScrollsUntilQ) {
  WriteReadme("NOTES.TXT", 60);
  // The name is typed ahead: the viewer asks for it as soon as it starts. Without an extension it
  // becomes NOTES.TXT.
  testing::TypeKeys("notes\r");
  auto& keys = platform::host().keyboard;
  int idle = 0;
  bool checked_first_page = false;
  // The viewer waits for keys at each page: look at the screen, then press.
  driver_->on_idle = [&] {
    ++idle;
    if (!keys.Read().empty()) return;
    // The flag lets the checks and the three keys come once, at the first page.
    if (!checked_first_page) {
      checked_first_page = true;
      EXPECT_TRUE(ShowsText(1, 1, "line 1 "));
      EXPECT_TRUE(ShowsText(22, 1, "line 22 "));
      EXPECT_TRUE(FramedRowShows(25, 2, "F1(HELP)-FILES:", 15, 0));
      // The keys are queued together and taken in this order, which is what the lines expected at
      // the end rest on.
      keys.Push(platform::ExtendedKey(platform::scan::kDown));
      keys.Push(platform::ExtendedKey(platform::scan::kPgDn));
      keys.Push("q");
    }
  };
  ReadmeViewer();
  EXPECT_TRUE(checked_first_page);
  // Down scrolled one line (2..23), PgDn began a fresh page (24..45), q quit.
  EXPECT_TRUE(ShowsText(1, 1, "line 24 "));
  EXPECT_TRUE(ShowsText(22, 1, "line 45 "));
  // The key row in row 25 has to be blanked on leaving, over its full width.
  EXPECT_TRUE(ShowsText(25, 1, std::string(80, ' ')));
}

// The answer "end" leaves the viewer without opening a file. Names are listed in columns 16 wide:
// FIRST.TXT has 9 characters and is followed by 7 blanks.
TEST_F(InfoScreens, ReadmeViewerListsTheFolderAndEndsOnEnd) {
  WriteReadme("FIRST.TXT", 3);
  WriteReadme("SECOND.DOC", 3);
  testing::TypeKeys("end\r");
  ReadmeViewer();
  EXPECT_TRUE(ShowsText(6, 1, "FIRST.TXT       SECOND.DOC"));
}

// SetUp makes the README folder, so the test takes it away again. The viewer reports the error and
// still goes on to its question, where "end" is waiting.
TEST_F(InfoScreens, MissingReadmeFolderIsReportedBesideTheText) {
  std::filesystem::remove_all(root_ / "README");
  testing::TypeKeys("end\r");
  ReadmeViewer();
  EXPECT_EQ(station.error_count, 1);
  EXPECT_TRUE(ShowsText(2, 1, " The text files of the ZOLT\\README directory can be reviewed here."));
  EXPECT_TRUE(ShowsText(3, 1, " Enter the name of one of the files listed below."));
  // The notice begins at column 52 of row 1, so it leaves the two lines of text under it whole.
  EXPECT_TRUE(ShowsText(1, 52, "ERROR! Check your ZOLT SUBDIR"));
}

TEST_F(InfoScreens, MissingReadmeFileGoesToTheErrorHandlerByItsName) {
  WriteReadme("FIRST.TXT", 3);
  // With another name in place beforehand, the check of current_file shows that the viewer sets
  // the name itself. A leftover name would make the report blame the wrong file.
  base::SetCurrentFile("COM1:");  // the last file opened before
  testing::TypeKeys("nothere\r");
  ReadmeViewer();
  EXPECT_EQ(station.error_count, 1);
  EXPECT_EQ(station.error_code, 0);
  EXPECT_EQ(station.current_file, "README\\NOTHERE.TXT");
}

// F1 opens a menu and h picks the page from it. Both keys are queued first, and a single
// DispatchKeys call takes both.
TEST_F(InfoScreens, F1HelpPageShowsTheKeyReference) {
  platform::host().keyboard.Push(platform::ExtendedKey(platform::scan::kF1));
  testing::TypeKeys("h");
  core::DispatchKeys();
  EXPECT_EQ(station.screen_name, "HELP");
  EXPECT_TRUE(ShowsText(1, 3, " HELP vr 6.5 ", kBlack, kYellow));
  // Column groups are parted by white lines between columns 20 and 21, 42 and 43.
  EXPECT_TRUE(ShowsText(4, 2, "A - ALL BCNS"));
  EXPECT_TRUE(ShowsText(4, 22, "G - Goto TRACK"));
  EXPECT_TRUE(ShowsText(23, 2, "ENTER or (+/-)  - Hook/Unhook (select) station."));
  EXPECT_TRUE(ShowsText(25, 1, std::string(80, ' ')));  // the menu row is blanked
}

// Calls HelpPage directly. The places are those of the normal page, but the texts differ: row 4
// has "ALL DX spots" where the test above finds "ALL BCNS".
TEST_F(InfoScreens, HelpPageInDxModeNamesTheDxScreens) {
  station.dx_mode = kTrue;
  HelpPage();
  EXPECT_TRUE(ShowsText(4, 2, "A - ALL DX spots"));
  EXPECT_TRUE(ShowsText(6, 2, "D - DX Message List"));
  EXPECT_TRUE(ShowsText(16, 44, "alt-F Filter DX spots"));
}

// The menu can also be reached by the question mark, and n picks the page for new users.
TEST_F(InfoScreens, QuestionMarkOpensTheHelpMenuAndNewShowsTheSimplePage) {
  testing::TypeKeys("?n");
  core::DispatchKeys();
  EXPECT_EQ(station.screen_name, "HELPNEW");
  EXPECT_TRUE(ShowsText(2, 3, " SIMPLIFIED HELP FOR NEW USERS ", kBlack, kYellow));
}

TEST_F(InfoScreens, UnprotoPageShowsTheBandsAdvice) {
  DigiHelp();
  EXPECT_EQ(station.screen_name, "VIA");
  EXPECT_TRUE(ShowsText(2, 1, " UNPROTO DIGIPEATER CONSIDERATIONS:"));
  EXPECT_TRUE(ShowsText(14, 1, " A new net starts with paths of CALL,RELAY and RELAY,CALL"));
  // The page is drawn a second time over the first, so the HF text has to replace what row 14
  // held.
  station.hf_band = kTrue;
  DigiHelp();
  EXPECT_TRUE(ShowsText(14, 1, " On HF the default alias is ECHO."));
}

// With today's forms the page tells of the path the station now sends by;
// RELAY is named only as an alias today's digipeaters no longer repeat.
TEST_F(InfoScreens, UnprotoPageWithTodaysFormsTellsOfTodaysPath) {
  station.todays_forms = kTrue;
  DigiHelp();
  EXPECT_EQ(station.screen_name, "VIA");
  EXPECT_TRUE(ShowsText(2, 1, " UNPROTO DIGIPEATER CONSIDERATIONS:"));
  EXPECT_TRUE(ShowsText(4, 1, " A new ZOLT station sends its packets via WIDE1-1,WIDE2-1: a fill-in"));
  EXPECT_TRUE(ShowsText(6, 1, " second.  Today's digipeaters no longer repeat RELAY, or WIDE and TRACE"));
  EXPECT_TRUE(ShowsText(14, 1, " A new net without digipeaters starts with a path via the callsign of the"));
  // The classic text for row 4 must be gone, not merely joined by the new one elsewhere.
  EXPECT_FALSE(ShowsText(4, 1, " Every ZOLT station answers to the alias RELAY"));
  station.hf_band = kTrue;
  DigiHelp();
  EXPECT_TRUE(ShowsText(14, 1, " On HF the default alias is ECHO."));
  // The band and the forms setting work apart from each other: HF changes the advice in row 14,
  // while row 4 keeps today's path.
  EXPECT_TRUE(ShowsText(4, 1, " A new ZOLT station sends its packets via WIDE1-1,WIDE2-1"));
}

// Slots 5 to 12 come first, in rows 1 to 8, then slots 0 to 4 in rows 9 to 13. The index
// view_ring_next names the slot to be written next, which in a full ring holds the oldest packet.
TEST_F(InfoScreens, ViewScreenListsTheRingOldestFirst) {
  for (int i = 0; i < base::kViewRingSlots; ++i) station.view_ring[i] = "packet " + std::to_string(i);
  station.view_ring_next = 5;  // slot 5 is the oldest
  ViewScreen(true);
  EXPECT_TRUE(FramedRowShows(1, 1, " packet 5"));
  EXPECT_TRUE(ShowsText(8, 1, " packet 12"));
  EXPECT_TRUE(ShowsText(9, 1, " packet 0"));
  EXPECT_TRUE(ShowsText(13, 1, " packet 4"));
  EXPECT_TRUE(FramedRowShows(24, 1, " *** LAST 12 packets in VIEW BUFFER:"));
  EXPECT_TRUE(FramedRowShows(25, 1, " VIEW MODE!  Colors show results of ZOLT parsing."));
}

// With one packet in slot 0 and the next slot being 1, the listing starts at the empty slot 1 and
// comes to slot 0 last. That is why a lone packet stands in row 13 and not at the top.
TEST_F(InfoScreens, VKeyEntersTheViewScreen) {
  station.view_ring[0] = "W1AW>ZOLT:>hello";
  station.view_ring_next = 1;
  testing::TypeKeys("v");
  core::DispatchKeys();
  EXPECT_EQ(station.screen_name, "VIEW");
  EXPECT_TRUE(ShowsText(13, 1, " W1AW>ZOLT:>hello"));
  EXPECT_TRUE(FramedRowShows(25, 1, " VIEW MODE!"));
}

// ClearPromptRow has to blank the whole row, since the prompt written there is not overwritten by
// anything else in this test.
TEST_F(InfoScreens, ResumedNoticeAndClearedPromptRow) {
  ResumedNotice();
  EXPECT_TRUE(ShowsText(1, 1, "ZOLT HAS RESUMED PROCESSING..."));
  EXPECT_TRUE(ShowsText(23, 1, "Enter next ZOLT command..."));
  ClearPromptRow();
  EXPECT_TRUE(ShowsText(23, 1, std::string(80, ' ')));
}

}  // namespace
}  // namespace zolt::screens

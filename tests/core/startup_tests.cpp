// Start-up: the configuration name, the display tests with their fallbacks,
// the defaults and the first-run questions with their answers, conflicts and
// messages.
#include "core/startup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../base/scratch_dirs.h"
#include "../base/test_host.h"
#include "base/errors.h"
#include "base/screen_geometry.h"
#include "base/state.h"
#include "platform/host.h"
#include "platform/serial.h"

namespace zolt::core {
namespace {

using base::ArmedErrorEntry;
using base::ArmErrorEntry;
using base::ErrorEntry;
using base::Fit;
using base::kTrue;
using base::Record80;
using base::SetRowGeometry;
using platform::host;
using testing::FramedRowShows;
using testing::InstallTestHost;
using testing::LineHasColour;
using testing::ShowsText;
using testing::StepDriver;
using testing::TestSpeaker;

// Colour number of the frame round the prompt row, looked for pixel by pixel along the frame's top
// line.
constexpr int kYellow = 14;

TEST(ConfigName, ComesFromTheSwitchOnTheCommandLine) {
  // The extension is what follows the slash, in upper case, cut to three characters and ended by
  // another slash: "x /TOOLONG" gives TOO and "/A/B" gives A. Text before the slash is ignored,
  // and an empty extension falls back to ZOL.
  const std::pair<const char*, const char*> cases[] = {
      {"", "\\CFIG63A.ZOL"},     {"/GPS", "\\CFIG63A.GPS"}, {"/gps", "\\CFIG63A.GPS"},
      {"/AB", "\\CFIG63A.AB"},   {"/", "\\CFIG63A.ZOL"},     {"x /TOOLONG", "\\CFIG63A.TOO"},
      {"/A/B", "\\CFIG63A.A"},
  };
  for (const auto& [line, name] : cases) EXPECT_EQ(ConfigNameFrom(line), name) << line;
}

// One question of the first run and the answer typed to it.
struct Exchange {
  // Text expected on the prompt row from column 2, spacing and bracketed default included.
  std::string question;
  // Typed without its Enter, which Answer() adds; an empty answer is therefore Enter alone and
  // takes the default.
  std::string answer;
};

// Answers the questions of the prompt box in turn, checking that each one
// stands in the yellow-framed prompt row as expected when the program waits.
class Dialogue {
 public:
  // Both hooks capture this object, so it has to live as long as the driver may call them. The
  // script is consumed from the front, hence the deque.
  Dialogue(StepDriver& driver, std::vector<Exchange> script) : script_(script.begin(), script.end()) {
    driver.on_idle = [this] { Answer(); };
    // Each pause adds one entry, "?" if the text is unknown, so an empty warnings() also proves
    // that the program did not pause at all.
    driver.on_sleep = [this] { warnings_.push_back(PromptRowText()); };
  }
  // Runs whenever the program waits. It does nothing while typed keys are still unread, so that
  // one question uses up exactly one exchange.
  void Answer() {
    if (host().keyboard.Available()) return;
    if (script_.empty()) {
      // Count the surplus question and press Enter, so that the set-up can run to its end and
      // ExpectDone() reports the mistake instead of the test waiting forever.
      unexpected_ += 1;
      host().keyboard.Push("\r");
      return;
    }
    const Exchange next = script_.front();
    script_.pop_front();
    // Recorded for every scripted question, so the entries of hints_ stand in the order of the
    // script.
    hints_.push_back(BottomRowHint());
    // The prompt row is the third from the bottom: row 23 of 25, or row 41 of 43. Its frame's top
    // line is the pixel line just above the row: (23 - 1) * 14 - 1 = 307, or (41 - 1) * 8 - 1 =
    // 319.
    const int row = station.bottom_row - 2;
    const int top_y = (row - 1) * station.row_height - 1;
    // A mismatch is only noted here. The answer is typed all the same, so one wrong prompt does
    // not stall the rest of the run.
    if (!ShowsText(row, 2, next.question) ||
        !LineHasColour(host().ega.page(host().ega.draw_page()), top_y, 0, 639, kYellow))
      wrong_.push_back(next.question);
    // One key per character, which lets a test type control bytes in the middle of an answer.
    for (char c : next.answer) host().keyboard.Push(std::string(1, c));
    host().keyboard.Push("\r");
  }
  // The warnings shown on the prompt row while the program paused.
  std::string PromptRowText() const {
    for (const char* text : {"*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!",
                             "COM3 or 4 MUST use the same interrupts as 1 or 2 !!!!!!"})
      if (ShowsText(station.bottom_row - 2, 2, text)) return text;
    return "?";
  }
  // The calls to front() are safe on empty containers, since gtest evaluates the streamed message
  // only when the expectation fails.
  void ExpectDone() const {
    EXPECT_TRUE(script_.empty()) << script_.size() << " questions not asked, next: " << script_.front().question;
    EXPECT_EQ(unexpected_, 0) << "questions asked beyond the script";
    EXPECT_TRUE(wrong_.empty()) << "not shown as expected: " << wrong_.front();
  }
  const std::vector<std::string>& warnings() const { return warnings_; }
  // Which hint the bottom row showed at each question, written over the
  // whole row ("" for the notice that packets wait, "?" for anything else).
  const std::vector<std::string>& hints() const { return hints_; }
  static constexpr const char* kTncHint =
      " or a device or link: kiss:/dev/ttyUSB0:9600 kiss-tcp:host:8001 feed:host:14580";
  static constexpr const char* kGpsHint = " A GPS through gpsd: gpsd:localhost:2947";
  static std::string BottomRowHint() {
    // The hint has to be in the text colours in force at the question. Fitting it to 80 columns
    // makes remains of a longer earlier text count as a mismatch.
    const int fg = host().ega.text_foreground(), bg = host().ega.text_background();
    for (const char* hint : {kTncHint, kGpsHint})
      if (FramedRowShows(station.bottom_row, 1, Fit(hint, 80), fg, bg)) return hint;
    // A blank row and the suspension notice both count as "no hint here" and give the same empty
    // result.
    for (const char* notice : {"", " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**"})
      if (FramedRowShows(station.bottom_row, 1, Fit(notice, 80), fg, bg)) return "";
    return "?";
  }

 private:
  std::deque<Exchange> script_;
  std::vector<std::string> wrong_;
  std::vector<std::string> warnings_;
  std::vector<std::string> hints_;
  int unexpected_ = 0;
};

// These texts are matched against the screen, so double spaces, leading spaces and the default in
// brackets are part of what is tested. Tests that pass links in the start options spell out their
// own bracketed default.
const char kCallQ[] = "Enter your  CALLSIGN or USERID ?  ";
const char kPortQ[] = "Enter TNC COM port (1,2,3,4 or None) [1]";
const char kBaudQ[] = "TNC baud rate (9600)";
const char kBandQ[] = "Band HF or VHF (VHF)";
const char kTypeQ[] = "Type of TNC (AEA, KAM or TAPR)";
const char kClockQ[] = "PC clock in (Z)ulu or (L)ocal? (L)";
const char kZoneQ[] = "Enter Time Zone (-5 if EST, -8 if PST etc)";
const char kAuxQ[] = "Which port is GPS/LORAN/DF/WX on?  COM (1,2,3,4 or None) [N]";
const char kNmeaQ[] = " NMEA-0183 baudrate (4800)";
const char kConflict[] = "*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!";
const char kHighPort[] = "COM3 or 4 MUST use the same interrupts as 1 or 2 !!!!!!";

// The port is given as the station stores it, with its colon, for example "COM2:".
std::string DeviceQ(const char* port) { return std::string("Type of device on ") + port + " (Wx, Df, Gps, Loran)"; }
// The current value comes with its surrounding blanks, as " 30 ". The tests expect 30 for a GPS,
// 20 for a weather station and 10 for a DF unit.
std::string RefreshQ(const char* now) {
  return std::string("Enter desired GPS/LORAN/WX/DF screen refresh period in secs (") + now + ") ";
}
// Expected defaults are 300 for a GPS and 600 for weather and DF. The blanks round the number
// belong to the argument here too.
std::string TransmitQ(const char* now) {
  return std::string("Enter transmit period for your GPS/WX/DF packet in secs (") + now + ") ";
}

// The TNC questions answered with their defaults on COM1.
std::vector<Exchange> TncOnCom1(const char* call = "w1abc") {
  // Seven exchanges that stop just before the auxiliary port question; callers append that one and
  // whatever follows from it with Join().
  return {{kCallQ, call}, {kPortQ, "1"}, {kBaudQ, ""}, {kBandQ, ""}, {kTypeQ, ""}, {kClockQ, ""}, {kZoneQ, "-5"}};
}

std::vector<Exchange> Join(std::vector<Exchange> a, const std::vector<Exchange>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs the first-run questions alone, without the rest of the start-up, against a scripted user. A
// test gives the script to Run() and then inspects the station and the warnings.
class FirstRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixed clock, 14 June 2023 at 09:05, is what makes the stamp 140905 (day, hour, minute)
    // in the expected records.
    driver_ = &InstallTestHost(testing::Reading(2023, 6, 14, 9, 5));
    ArmErrorEntry(ErrorEntry::kGeneral);
  }
  void Run(std::vector<Exchange> script, const StartOptions& options = {}) {
    // The new Dialogue takes over the driver's hooks in its constructor before the assignment
    // destroys the old one, so a test may call Run() several times on one driver. It is kept
    // afterwards for its warnings and hints.
    dialogue_ = std::make_unique<Dialogue>(*driver_, std::move(script));
    FirstRunSetup(options);
    dialogue_->ExpectDone();
  }
  // Counts tones, not warnings; tests compare the two to show that each warning beeps once.
  int Beeps() const { return static_cast<int>(TestSpeaker().tones().size()); }
  StepDriver* driver_ = nullptr;
  std::unique_ptr<Dialogue> dialogue_;
};

TEST_F(FirstRun, AnswersGiveTheSettingsAndTheOwnRecords) {
  Run({{kCallQ, "w1abc"},
       {kPortQ, ""},
       {kBaudQ, ""},
       {kBandQ, ""},
       {kTypeQ, "kam"},
       {kClockQ, ""},
       {kZoneQ, "-8"},
       {kAuxQ, ""}});
  const auto& s = station;
  EXPECT_EQ(s.my_call, "W1ABC    ");
  EXPECT_EQ(s.tnc_port, "COM1:");
  EXPECT_EQ(s.tnc_present, kTrue);
  EXPECT_EQ(s.tnc_baud, "9600");
  EXPECT_EQ(s.link_mode, "TNC");
  EXPECT_EQ(s.unproto_path, "WIDE1-1,WIDE2-1");
  EXPECT_EQ(s.todays_forms, kTrue);
  EXPECT_EQ(s.hf_band, 0);
  EXPECT_EQ(s.kam_tnc, kTrue);
  EXPECT_EQ(s.aea_tnc, 0);
  EXPECT_EQ(s.zulu_clock, 0);
  EXPECT_EQ(s.time_zone, -8);
  EXPECT_EQ(s.aux_port, "NONE");
  // Own record by columns: callsign in 1-10, stamp and a blank in 11-17, "@" with the time and its
  // mark in 18-25, the position from 26 on. Fit fills it to the full 80 columns.
  EXPECT_EQ(s.posit_list[0].str(), Fit("W1ABC     140905 @140905/0000.00N/00000.00W/NewUser", 80));
  EXPECT_EQ(s.latest_list[0].str(), Fit("W1ABC     140905 @140905/ZOLT 6.5 on line.", 120));
  EXPECT_EQ(s.screen_name, "MAP");
  EXPECT_EQ(s.view_lat, 0);
  EXPECT_EQ(s.view_long, 0);
  EXPECT_EQ(s.view_range, 8192);
  EXPECT_EQ(s.own_pos_unset, kTrue);
  EXPECT_EQ(s.log_on, 0);
  EXPECT_EQ(s.query_count, 2);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(FirstRun, ShortCallsignBecomesNocallAndNoTncSkipsTheTncQuestions) {
  // Switched on beforehand, so that the zero expected below proves that answering "no TNC" turns
  // transmitting off.
  station.xmt_on = kTrue;
  Run({{kCallQ, "ab"}, {kPortQ, "n"}, {kClockQ, ""}, {kZoneQ, ""}, {kAuxQ, "none"}});
  EXPECT_EQ(station.my_call, "NOCALL   ");
  EXPECT_EQ(station.tnc_port, "NONE");
  EXPECT_EQ(station.tnc_present, 0);
  EXPECT_EQ(station.xmt_on, 0);
  EXPECT_EQ(station.time_zone, 0);  // an empty zone reads as 0 and is taken
  EXPECT_EQ(station.posit_list[0].Get(1, 10), "NOCALL    ");
}

TEST_F(FirstRun, QuestionsStandOnRowFortyOneOnFortyThreeRows) {
  // Has to be set before SetRowGeometry(43), which otherwise stays at 25 rows. Dialogue then looks
  // for the questions on row 43 - 2 = 41.
  station.rows_43_ok = 43;
  SetRowGeometry(43);
  Run({{kCallQ, "ab"}, {kPortQ, "n"}, {kClockQ, ""}, {kZoneQ, ""}, {kAuxQ, ""}});
  EXPECT_EQ(station.my_call, "NOCALL   ");
}

TEST_F(FirstRun, HfTncAndZuluClock) {
  Run({{kCallQ, "g4xyz"},
       {kPortQ, "2"},
       {kBaudQ, "1200"},
       {kBandQ, "hf"},
       {kTypeQ, "aea"},
       {kClockQ, "z"},
       {kZoneQ, "12"},  // out of range: the zone stays -5
       {kAuxQ, "N"}});
  EXPECT_EQ(station.tnc_port, "COM2:");
  EXPECT_EQ(station.tnc_baud, "1200");
  EXPECT_EQ(station.hf_band, kTrue);
  // The HF band replaces the digipeater path that a VHF answer gives.
  EXPECT_EQ(station.unproto_path, "NONE");
  EXPECT_EQ(station.aea_tnc, kTrue);
  EXPECT_EQ(station.zulu_clock, kTrue);
  EXPECT_EQ(station.time_zone, -5);
  // The mark after the time tells the clock: "z" for Zulu, where the local clock of the first test
  // gives "/".
  EXPECT_EQ(station.posit_list[0].Get(18, 8), "@140905z");
}

TEST_F(FirstRun, GpsOnCom3BesideTncOnCom1IsAConflict) {
  // The script ends at the port question: after a conflict no device, baud rate or period is
  // asked. COM3 conflicts here because it customarily shares its interrupt with COM1, whereas COM4
  // in the next test draws just the general warning.
  Run(Join(TncOnCom1(), {{kAuxQ, "3"}}));
  EXPECT_EQ(dialogue_->warnings(), (std::vector<std::string>{kConflict, kHighPort}));
  EXPECT_EQ(station.aux_port, "NONE");
  EXPECT_EQ(station.gps_on, 0);
  EXPECT_EQ(Beeps(), 2);
  // Total of both pauses, one after each warning.
  EXPECT_EQ(driver_->slept_s, 8.0);
}

TEST_F(FirstRun, GpsOnCom4IsSetUpAndWarnedAbout) {
  Run(Join(TncOnCom1(),
           {{kAuxQ, "4"}, {DeviceQ("COM4:"), "g"}, {kNmeaQ, ""}, {RefreshQ(" 30 "), ""}, {TransmitQ(" 300 "), ""}}));
  EXPECT_EQ(dialogue_->warnings(), (std::vector<std::string>{kHighPort}));
  EXPECT_EQ(station.aux_port, "COM4:");
  EXPECT_EQ(station.gps_on, kTrue);
  EXPECT_EQ(station.aux_baud, "4800");
  EXPECT_EQ(station.aux_xmit_period, 300);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(FirstRun, GpsOnCom2HasNoMessageAndThePeriodsKeepTheirMinimums) {
  Run(Join(TncOnCom1(),
           {{kAuxQ, "2"}, {DeviceQ("COM2:"), "Loran"}, {kNmeaQ, "9600"}, {RefreshQ(" 30 "), "2"},
            {TransmitQ(" 300 "), "4"}}));
  EXPECT_TRUE(dialogue_->warnings().empty());
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(station.aux_port, "COM2:");
  // "Loran" is handled as a GPS: same flag, same NMEA baud rate question, same minimums.
  EXPECT_EQ(station.gps_on, kTrue);
  EXPECT_EQ(station.aux_baud, "9600");
  EXPECT_EQ(station.aux_interval, 5);      // at least 5 s with a GPS
  EXPECT_EQ(station.aux_xmit_period, 10);  // a transmit period of 4 s is raised to 10
  // Half of the 4 typed, not half of the raised 10, which would give 5. The weather test shows the
  // same ratio with 900 and 450.
  EXPECT_EQ(station.posit_period, 2);
}

TEST_F(FirstRun, WeatherStationAndDopplerDfUnit) {
  // A weather station is asked about its rain gauge instead of a baud rate; the rate is set to
  // 2400 without a question, as 300 is for the DF unit below.
  Run(Join(TncOnCom1(), {{kAuxQ, "2"},
                         {DeviceQ("COM2:"), "wx"},
                         {"RainGuage in 100ths, 10ths or none (100,10, or 0)", "10"},
                         {RefreshQ(" 20 "), ""},
                         {TransmitQ(" 600 "), "900"}}));
  EXPECT_EQ(station.wx_on, kTrue);
  EXPECT_EQ(station.aux_baud, "2400");
  EXPECT_EQ(station.aux_interval, 20);
  EXPECT_EQ(station.rain_gauge, 10);
  EXPECT_EQ(station.aux_xmit_period, 900);
  EXPECT_EQ(station.posit_period, 450);

  // A second installation gives the DF half its own host and driver, so it does not carry on with
  // the keyboard, hooks and sounds of the weather half.
  SetUp();
  Run(Join(TncOnCom1(), {{kAuxQ, "2"},
                         {DeviceQ("COM2:"), "D"},
                         {"(D)oppler Systems or Q9DFX design", "d"},
                         {RefreshQ(" 10 "), "0"},
                         {TransmitQ(" 600 "), ""}}));
  EXPECT_EQ(station.df_on, 99);
  EXPECT_EQ(station.aux_baud, "300");
  EXPECT_EQ(station.aux_interval, 1);  // at least 1 s with a DF unit
}

TEST_F(FirstRun, UnknownDeviceLeavesTheAuxiliaryPortOff) {
  // "x" names none of the four kinds, so the questions end here and the chosen COM2 is dropped
  // again.
  Run(Join(TncOnCom1(), {{kAuxQ, "2"}, {DeviceQ("COM2:"), "x"}}));
  EXPECT_EQ(station.aux_port, "NONE");
  EXPECT_EQ(station.gps_on + station.wx_on + station.df_on, 0);
}

TEST_F(FirstRun, BadAnswersGiveDefaultsOrAreCutToTheirField) {
  const std::string long_call(100, 'k');
  // The literal is split after \x02 because a hex escape takes in all hex digits that follow:
  // "\x021" would be one character and the callsign would lose its 1.
  Run({{kCallQ, "  \x01w\x02" "1xyz\x1b" + long_call},
       {kPortQ, "9"},
       {kBaudQ, "fast"},
       {kBandQ, "\x03\x04"},
       {kTypeQ, std::string(200, 'z')},
       {kClockQ, ""},
       {kZoneQ, "abc"},
       {kAuxQ, "COM9"}});
  // Blanks and control characters are dropped, the rest is put in upper case and cut to nine
  // characters.
  EXPECT_EQ(station.my_call, "W1XYZKKKK");
  EXPECT_EQ(station.tnc_port, "COM1:");
  EXPECT_EQ(station.tnc_baud, "9600");
  EXPECT_EQ(station.hf_band, 0);
  // "abc" reads as 0, which is a valid zone and is taken. That differs from "12", which is out of
  // range and leaves -5 in place.
  EXPECT_EQ(station.time_zone, 0);
  EXPECT_EQ(station.aux_port, "NONE");
  const Record80& own = station.posit_list[0];
  // Even a callsign of full length leaves column 10 blank, so an overlong answer cannot push the
  // later fields of the record out of their columns.
  EXPECT_EQ(own.Get(1, 10), "W1XYZKKKK ");
  EXPECT_EQ(own.Get(11, 7), "140905 ");
  EXPECT_EQ(own.Get(26, 19), "0000.00N/00000.00W/");
  EXPECT_EQ(station.latest_list[0].Get(26, 17), "ZOLT 6.5 on line.");
}

TEST_F(FirstRun, DevicePathsAreTakenAsPortsAndTheSamePathConflicts) {
  Run({{kCallQ, "w1abc"},
       {kPortQ, "/dev/ttyUSB0"},
       {kBaudQ, ""},
       {kBandQ, ""},
       {kTypeQ, ""},
       {kClockQ, ""},
       {kZoneQ, ""},
       {kAuxQ, "/dev/ttyUSB0"}});
  EXPECT_EQ(station.tnc_port, "/dev/ttyUSB0");
  // Just the conflict: the COM3 and COM4 warning does not apply to paths. Unlike a link, a plain
  // device path is still asked for baud rate, band and TNC type.
  EXPECT_EQ(dialogue_->warnings(), (std::vector<std::string>{kConflict}));
  EXPECT_EQ(station.aux_port, "NONE");
}

TEST_F(FirstRun, LinksAreTakenAsPortsAndGpsdNeedsNoDeviceQuestions) {
  // The script goes from the port straight to the clock, and from gpsd straight to the refresh
  // period: a link needs no serial settings, and gpsd already implies the device is a GPS.
  Run({{kCallQ, "w1abc"},
       {kPortQ, "kiss-tcp:localhost:8001"},
       {kClockQ, ""},
       {kZoneQ, ""},
       {kAuxQ, "gpsd:localhost:2947"},
       {RefreshQ(" 30 "), ""},
       {TransmitQ(" 300 "), ""}});
  EXPECT_EQ(station.tnc_port, "kiss-tcp:localhost:8001");
  EXPECT_EQ(station.tnc_present, kTrue);
  EXPECT_EQ(station.aux_port, "gpsd:localhost:2947");
  EXPECT_EQ(station.gps_on, kTrue);
  EXPECT_TRUE(dialogue_->warnings().empty());
}

// Neither a KISS TNC nor the feed has a baud rate, band or TNC type to ask.
TEST_F(FirstRun, KissAndFeedLinksSkipTheTextTncQuestions) {
  for (const char* link : {"kiss:/dev/ttyUSB0:9600", "kiss-tcp:host:8001", "feed:host:14580"}) {
    SCOPED_TRACE(link);
    Run({{kCallQ, "w1abc"}, {kPortQ, link}, {kClockQ, ""}, {kZoneQ, ""}, {kAuxQ, ""}});
    EXPECT_EQ(station.tnc_port, link);
    EXPECT_EQ(station.tnc_baud, "9600");
    EXPECT_EQ(station.hf_band, 0);
    EXPECT_EQ(station.unproto_path, "WIDE1-1,WIDE2-1");
  }
}

// The links named on the command line are the defaults of their questions:
// Enter takes them, another answer replaces them; the feed stays beside a
// TNC that was answered.
TEST_F(FirstRun, CommandLineLinksAreTheDefaults) {
  StartOptions options;
  options.tnc = "kiss-tcp:localhost:8001";
  options.gps = "gpsd:localhost:2947";
  Run({{kCallQ, "w1abc"},
       {"Enter TNC COM port (1,2,3,4 or None) [kiss-tcp:localhost:8001]", ""},
       {kClockQ, ""},
       {kZoneQ, ""},
       {"Which port is GPS/LORAN/DF/WX on?  COM (1,2,3,4 or None) [gpsd:localhost:2947]", ""},
       {RefreshQ(" 30 "), ""},
       {TransmitQ(" 300 "), ""}},
      options);
  EXPECT_EQ(station.tnc_port, "kiss-tcp:localhost:8001");
  EXPECT_EQ(station.aux_port, "gpsd:localhost:2947");
  EXPECT_EQ(station.gps_on, kTrue);

  StartOptions feed;
  feed.feed = "feed:feedserver.example.net:14580";
  const std::string feed_q = "Enter TNC COM port (1,2,3,4 or None) [feed:feedserver.example.net:14580]";
  Run({{kCallQ, "w1abc"}, {feed_q, ""}, {kClockQ, ""}, {kZoneQ, ""}, {kAuxQ, ""}}, feed);
  EXPECT_EQ(station.tnc_port, "feed:feedserver.example.net:14580");
  // A feed taken as the TNC port is not also kept as the separate feed link, so the same link is
  // not set up twice.
  EXPECT_EQ(station.feed_link, "NONE");
  Run(Join({{kCallQ, "w1abc"}, {feed_q, "2"}, {kBaudQ, ""}, {kBandQ, ""}, {kTypeQ, ""}, {kClockQ, ""}},
           {{kZoneQ, ""}, {kAuxQ, ""}}),
      feed);
  EXPECT_EQ(station.tnc_port, "COM2:");
  // Once COM2 is answered, the feed from the command line moves to its own field instead of being
  // lost.
  EXPECT_EQ(station.feed_link, "feed:feedserver.example.net:14580");
}

// Each hint stands on the bottom row with its own question only, over the
// whole row.
TEST_F(FirstRun, EachHintShowsWithItsQuestionOnly) {
  Run(Join(TncOnCom1(), {{kAuxQ, "gpsd:localhost:2947"}, {RefreshQ(" 30 "), ""}, {TransmitQ(" 300 "), ""}}));
  // One entry per question: seven from TncOnCom1(), with the TNC hint at the port question, then
  // the GPS hint at the auxiliary port and none at the two periods.
  const std::vector<std::string> expected = {"", Dialogue::kTncHint, "", "", "", "", "", Dialogue::kGpsHint, "", ""};
  EXPECT_EQ(dialogue_->hints(), expected);
}

TEST_F(FirstRun, QuitDuringTheQuestionsLeavesASoundOwnRecord) {
  // No Dialogue here: the program is told to quit at its first wait, before anything has been
  // typed, yet the own record must still be complete.
  driver_->on_idle = [] { host().quit_requested = true; };
  FirstRunSetup();
  EXPECT_EQ(station.my_call, "NOCALL   ");
  EXPECT_EQ(station.posit_list[0].Get(26, 26), "0000.00N/00000.00W/NewUser");
}

// ---- The whole start-up ----

// A station directory with the map list and maps the program is shipped with.
std::filesystem::path ShippedStationCopy() {
  // Made once per test process and shared by all later calls, so files written by one start remain
  // for the next. The process id keeps test programs running side by side apart.
  static const std::filesystem::path dir = [] {
    const auto path = std::filesystem::temp_directory_path() / ("zolt-startup-" + std::to_string(::getpid()));
    // A leftover directory would make the copy fail, since without an overwrite option it refuses
    // files that already exist.
    std::filesystem::remove_all(path);
    std::filesystem::copy(std::filesystem::path(ZOLT_SOURCE_DIR) / "data" / "station", path,
                          std::filesystem::copy_options::recursive);
    testing::ScratchDirs::RemoveAtExit(path);
    return path;
  }();
  return dir;
}

// Runs the complete Startup() in a copy of the shipped station directory, with Enter pressed at
// every wait unless a test sets its own on_idle.
class Start : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = &InstallTestHost(testing::Reading(2023, 6, 14, 9, 5));
    host().dir = std::make_unique<platform::StationDir>(ShippedStationCopy());
    // Each start is a first run: the answers an earlier one saved go.
    std::filesystem::remove(ShippedStationCopy() / "CFIG63A.ZOL");
    ArmErrorEntry(ErrorEntry::kGeneral);
    // Every first-run question is answered with Enter.
    driver_->on_idle = [] { host().keyboard.Push("\r"); };
  }
  StepDriver* driver_ = nullptr;
};

// Start options with one refusal of the display set.
StartOptions Refusing(bool StartOptions::*refusal) {
  // Takes a pointer to the member to set, so that each case differs from the default options in
  // exactly one refusal.
  StartOptions options;
  options.*refusal = true;
  return options;
}

TEST_F(Start, DisplayTestsFallBackAsTheDisplayRefusesModes) {
  // The numbers follow from the display height: 25 rows of 14 lines make 350 with the centre at
  // 175, 25 rows of 8 make 200 with the centre at 100. The CGA aspect 4/7 is 200/350.
  struct Case {
    const char* name;
    StartOptions options;
    const char* screen_mode;
    int rows_43_ok, page_flip_ok, row_height;
    float vertical_centre, aspect;
    platform::DisplayMode mode;
  } const cases[] = {
      {"full EGA", {}, "EGA", 43, 1, 14, 175, 1, platform::DisplayMode::kEga},
      {"no 43 rows", Refusing(&StartOptions::no_43), "EGA", 25, 1, 14, 175, 1, platform::DisplayMode::kEga},
      {"one page", Refusing(&StartOptions::no_second_page), "EGA", 43, 0, 14, 175, 1, platform::DisplayMode::kEga},
      {"CGA", Refusing(&StartOptions::force_cga), "CGA", 25, 0, 8, 100, 4.0f / 7.0f, platform::DisplayMode::kCga},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the configuration the previous case may have saved; with that file present the error
    // count of 1 below would not hold.
    SetUp();
    Startup(c.options);
    EXPECT_EQ(station.screen_mode, c.screen_mode);
    EXPECT_EQ(station.rows_43_ok, c.rows_43_ok);
    EXPECT_EQ(station.page_flip_ok, c.page_flip_ok);
    EXPECT_EQ(station.row_height, c.row_height);
    EXPECT_EQ(station.vertical_centre, c.vertical_centre);
    EXPECT_FLOAT_EQ(station.aspect, c.aspect);
    // Start-up stays in 25 rows even where 43 are available; rows_43_ok just records what the
    // display can do.
    EXPECT_EQ(station.bottom_row, 25);
    EXPECT_EQ(host().ega.mode(), c.mode);
    EXPECT_EQ(host().ega.text_rows(), 25);
    EXPECT_EQ(ArmedErrorEntry(), ErrorEntry::kGeneral);
    EXPECT_EQ(station.error_count, 1);  // only the missing configuration
  }
}

TEST_F(Start, EgaGetsDarkYellowForAttributeSix) {
  Startup({});
  // The EGA's usual palette maps attribute 6 to colour 20, which is brown; colour 6 itself is dark
  // yellow.
  EXPECT_EQ(host().ega.Palette(6), 6);
}

TEST_F(Start, MissingConfigurationLeadsToTheFirstRunWithDefaults) {
  bool not_found_shown = false;
  driver_->on_idle = [&] {
    // Checked at the first wait, while the notice is still on the screen; later waits just press
    // Enter.
    if (driver_->idle_calls == 1) not_found_shown = ShowsText(1, 52, "\\CFIG63A.GPS-NotFound");
    host().keyboard.Push("\r");
  };
  StartOptions options;
  options.command_line = "/GPS";
  Startup(options);
  const auto& s = station;
  EXPECT_EQ(s.config_name, "\\CFIG63A.GPS");
  EXPECT_TRUE(not_found_shown);
  EXPECT_EQ(s.error_code, 0);
  // The first run took place with every answer left empty.
  EXPECT_EQ(s.my_call, "NOCALL   ");
  EXPECT_EQ(s.tnc_port, "COM1:");
  EXPECT_EQ(s.posit_list[0].str(), Fit("NOCALL    140905 @140905/0000.00N/00000.00W/NewUser", 80));
  EXPECT_EQ(s.screen_name, "MAP");
  // Defaults.
  EXPECT_EQ(s.link_mode, "TNC");
  EXPECT_EQ(s.beacon_period, 120);
  EXPECT_EQ(s.posit_period, 30);
  EXPECT_EQ(s.xmit_interval[1], 8);
  EXPECT_EQ(s.msg_interval[1], 8);
  EXPECT_EQ(s.beacons_only, kTrue);
  EXPECT_EQ(s.xmt_on, kTrue);
  EXPECT_EQ(s.uplinks_on, kTrue);
  EXPECT_EQ(s.max_period, 750);
  EXPECT_EQ(s.aux_interval, 30);
  EXPECT_EQ(s.aux_xmit_period, 600);
  EXPECT_EQ(s.alarm_index, -1);
  EXPECT_EQ(s.tracking_index, -1);
  EXPECT_EQ(s.hooked_index, -1);
  EXPECT_EQ(s.cw_speed, 15);
  EXPECT_EQ(s.border_threshold, 256);
  EXPECT_EQ(s.locked_slot, -1);
  EXPECT_EQ(s.wind_limit, 99);
  EXPECT_EQ(s.alarm_range, 1024);
  EXPECT_EQ(s.query_text, "?ZOLT?");
  EXPECT_EQ(s.log_on, 0);  // the first run turns the beacon log off
  // No centre configured: the view comes from the map list, and that view
  // is the home view.
  EXPECT_EQ(s.use_list_default, kTrue);
  EXPECT_EQ(s.view_lat, 37);
  EXPECT_EQ(s.home_lat, s.view_lat);
  EXPECT_EQ(s.home_long, s.view_long);
  EXPECT_EQ(s.home_range, s.view_range);
  // Read after Startup() returns, so the small tolerance below has to cover the time between
  // scheduling and this reading. Both first transmissions are due two seconds after the start.
  const float now = host().clock->SecondsSinceMidnight();
  EXPECT_NEAR(s.next_beacon, now + 2, 0.1);
  EXPECT_NEAR(s.next_posit, now + 2, 0.1);
}

// Before any configuration is read the path follows the forms the station
// sends: today's digipeaters repeat WIDE1-1,WIDE2-1, the classic ones RELAY.
TEST_F(Start, DefaultPathIsTheOneTheFormsSetting) {
  for (const auto& [todays_forms, path] : {std::pair{kTrue, "WIDE1-1,WIDE2-1"}, std::pair{0.0f, "RELAY"}}) {
    SCOPED_TRACE(path);
    SetUp();
    // Set after SetUp(), with the path emptied, so that the path seen later can only come from the
    // start-up itself.
    station.todays_forms = todays_forms;
    station.unproto_path = "";
    std::string default_path;
    StartOptions options;
    // The path is caught at the moment the first run is due, after the defaults are in place and
    // before answers to questions could change it.
    options.first_run = [&] { default_path = station.unproto_path; };
    Startup(options);
    EXPECT_EQ(default_path, path);
  }
}

TEST_F(Start, OpeningScreenShowsItsNotices) {
  bool notices_shown = false;
  driver_->on_idle = [&] {
    // The opening screen is up at the first wait only. The frame line checked is the one just
    // above row 25, at 24 * 14 - 1 = 335, in light red (12).
    if (driver_->idle_calls == 1)
      notices_shown =
          ShowsText(15, 10, "LOW res 25 line mode.  Hit any ZOLT command to continue...") &&
          FramedRowShows(25, 1,
                         " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**") &&
          LineHasColour(host().ega.page(0), 24 * 14 - 1, 0, 639, 12);
    host().keyboard.Push("\r");
  };
  Startup({});
  EXPECT_TRUE(notices_shown);
  // The map notice of a first run, over the map that is shown: two rows in
  // one light-red frame (the frame's sides cross columns 1 and 80).
  const auto& shown = host().ega.page(host().ega.visible_page());
  const std::string line1 = "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.zol file **";
  const std::string line2 = "** Non-US stations should use text editor to center this map on your country **";
  // Comparing from the second character at column 2 leaves out columns 1 and 80, where the frame's
  // sides run through the text.
  EXPECT_TRUE(ShowsText(shown, 23, 2, line1.substr(1, 78)));
  EXPECT_TRUE(ShowsText(shown, 24, 2, line2.substr(1, 78)));
  EXPECT_TRUE(LineHasColour(shown, 22 * 14 - 1, 0, 639, 12));
  EXPECT_TRUE(LineHasColour(shown, 24 * 14, 0, 639, 12));
}

TEST_F(Start, OpensTheTncPortAndInitialisesTheTnc) {
  std::string opened;
  int opened_baud = 0;
  // Borrowed pointer: the program owns the port, and the test looks into it afterwards to see what
  // was written.
  platform::MemorySerialPort* tnc = nullptr;
  host().open_port = [&](const std::string& name, int baud, int&) -> std::unique_ptr<platform::SerialPort> {
    opened = name;
    opened_baud = baud;
    auto port = std::make_unique<platform::MemorySerialPort>();
    tnc = port.get();
    return port;
  };
  Startup({});
  // The function captures local variables by reference, so it must not stay in the host after this
  // test ends.
  host().open_port = nullptr;
  EXPECT_EQ(opened, "COM1:");
  EXPECT_EQ(opened_baud, 9600);
  ASSERT_NE(tnc, nullptr);
  // Looks for one command among all that was written, so the test does not depend on the rest of
  // the initialisation text.
  EXPECT_NE(tnc->written().find("conv"), std::string::npos);
}

TEST(RowGeometry, FortyThreeRowsOnlyWhereTheDisplayHasThem) {
  InstallTestHost();
  station.rows_43_ok = 43;
  SetRowGeometry(43);
  EXPECT_EQ(station.bottom_row, 43);
  EXPECT_EQ(station.row_height, 8);
  EXPECT_EQ(host().ega.text_rows(), 43);
  SetRowGeometry(25);
  EXPECT_EQ(station.bottom_row, 25);
  EXPECT_EQ(station.row_height, 14);
  // rows_43_ok holds a row count, 43 or 25, not a flag. With 25 the request for 43 rows is turned
  // down and the geometry stays as it was.
  station.rows_43_ok = 25;
  SetRowGeometry(43);
  EXPECT_EQ(station.bottom_row, 25);
}

}  // namespace
}  // namespace zolt::core

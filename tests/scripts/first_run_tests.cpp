// A first run in an empty station directory, played from a script: every
// first-run question is asked in the prompt box, the answers become the own
// station's settings and records, and the screen shows the prompt row.
#include <gtest/gtest.h>

#include "harness.h"

namespace zolt::scripts {
namespace {

// Answers: callsign, TNC port 1, baud (default), VHF, TAPR, local clock,
// time zone -5, GPS on COM2 at 4800 with its two period questions.
constexpr const char* kFirstRun =
    "clock 2026-12-22 20:30:00\n"
    "wait 1\n"
    "screenshot question.png\n"
    "type w3xyz-9\nkey Enter\n"
    "type 1\nkey Enter\n"
    "key Enter\n"
    "type v\nkey Enter\n"
    "type tapr\nkey Enter\n"
    "type l\nkey Enter\n"
    "type -5\nkey Enter\n"
    "type 2\nkey Enter\n"
    "type gps\nkey Enter\n"
    "key Enter\n"
    "key Enter\nkey Enter\n"
    "wait 1\n"
    "screenshot saved.png\n"
    "wait 9\n"
    "dump state.txt\n"
    "quit\n";

TEST(FirstRunScript, AnswersBecomeTheOwnStation) {
  const RunResult run = RunScript("first-run", kFirstRun);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  auto dump = ReadDump(run / "state.txt");
  EXPECT_EQ(dump["MyCall"], "W3XYZ-9  ");
  EXPECT_EQ(dump["TncPort"], "COM1:");
  EXPECT_EQ(dump["TncBaud"], "9600");
  EXPECT_EQ(dump["AuxPort"], "COM2:");
  EXPECT_EQ(dump["GpsOn"], "-1");
  EXPECT_EQ(dump["HfBand"], "0");
  EXPECT_EQ(dump["UnprotoPath"], "WIDE1-1,WIDE2-1");
  EXPECT_EQ(dump["TodaysForms"], "-1");
  // No view of its own yet: the first lines of the default map list give it.
  EXPECT_EQ(dump["ViewLat"], "37");
  EXPECT_EQ(dump["ViewLong"], "95.85");
  EXPECT_EQ(dump["ViewRange"], "1024");
  EXPECT_EQ(dump["OwnPosUnset"], "-1");
  const std::string own = dump["PositList[0]"];
  ASSERT_EQ(own.size(), 80u);
  EXPECT_EQ(own.substr(0, 10), "W3XYZ-9   ");
  EXPECT_EQ(own.substr(10, 7), "222030 ");
  EXPECT_EQ(own.substr(17, 8), "@222030/");
  EXPECT_EQ(own.substr(25, 26), "0000.00N/00000.00W/NewUser");
  const std::string beacon = dump["LatestList[0]"];
  ASSERT_EQ(beacon.size(), 120u);
  EXPECT_EQ(beacon.substr(25, 17), "ZOLT 6.5 on line.");
}

TEST(FirstRunScript, QuestionIsAskedInTheYellowPromptRow) {
  const RunResult run = RunScript("first-run-shot", kFirstRun);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const Image shot = ReadPng(run / "question.png");
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 350);
  // Row 23 spans pixel lines 308..321; its yellow frame lies one pixel
  // outside, on lines 307 and 322, from x 0 to 639.
  EXPECT_EQ(shot.Count(0, 307, 639, 307, 0xFF, 0xFF, 0x55), 640);
  EXPECT_EQ(shot.Count(0, 322, 639, 322, 0xFF, 0xFF, 0x55), 640);
  // The question's text is drawn inside the row, from column 2 (x 8).
  EXPECT_GT(shot.Count(8, 308, 400, 321, 0xFF, 0xFF, 0xFF), 100);
  EXPECT_EQ(shot.Count(0, 308, 7, 321, 0xFF, 0xFF, 0xFF), 0);
}

TEST(FirstRunScript, ShortHostileAndHugeAnswersGiveDefaults) {
  const std::string script = "wait 1\n"
                             "type ab\nkey Enter\n"                        // too short: NOCALL
                             "type n\nkey Enter\n"                         // no TNC
                             "key Ctrl-A\nkey Esc\nkey Tab\nkey Enter\n"  // control keys: local
                             "type " + std::string(300, '9') + "\nkey Enter\n"  // no such zone
                             "key Enter\n"                                 // no GPS
                             "wait 5\ndump state.txt\n";
  const RunResult run = RunScript("first-run-bad", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  auto dump = ReadDump(run / "state.txt");
  EXPECT_EQ(dump["MyCall"], "NOCALL   ");
  EXPECT_EQ(dump["TncPort"], "NONE");
  EXPECT_EQ(dump["TncPresent"], "0");
  EXPECT_EQ(dump["XmtOn"], "0");
  EXPECT_EQ(dump["ZuluClock"], "0");
  EXPECT_EQ(dump["TimeZone"], "-5");
  EXPECT_EQ(dump["AuxPort"], "NONE");
  EXPECT_EQ(dump["PositList[0]"].size(), 80u);
  EXPECT_EQ(dump["PositList[0]"].substr(0, 10), "NOCALL    ");
  EXPECT_EQ(dump["LatestList[0]"].size(), 120u);
}

// A first run started with a link on the command line offers it for the
// TNC port and keeps it: the next start without the option opens it again.
// A KISS link needs no baud rate, band or TNC type.
TEST(FirstRunScript, CommandLineLinkIsOfferedAndSaved) {
  const std::string script =
      "wait 1\ntype w3xyz\nkey Enter\nwait 1\nscreenshot port.png\n"
      "key Enter\n"                        // the TNC port: the link given
      "key Enter\nkey Enter\nkey Enter\n"  // clock, zone, no GPS
      "wait 2\ndump state.txt\nquit\n";
  const RunResult first = RunScript("link-default", script, "--tnc kiss-tcp:127.0.0.1:8001");
  ASSERT_EQ(first.exit_status, 0) << first.errors;
  auto dump = ReadDump(first / "state.txt");
  EXPECT_EQ(dump["TncPort"], "kiss-tcp:127.0.0.1:8001");
  EXPECT_EQ(dump["AuxPort"], "NONE");
  EXPECT_NE(ReadFile(first / "CFIG63A.ZOL").find("\r\nkiss-tcp:127.0.0.1:8001\r\n"), std::string::npos);

  const RunResult next = RunAgain("link-default-next", first, "wait 1\ndump state.txt\nquit\n");
  ASSERT_EQ(next.exit_status, 0) << next.errors;
  EXPECT_EQ(ReadDump(next / "state.txt")["TncPort"], "kiss-tcp:127.0.0.1:8001");
}

// Without a display the station runs headless and says so; a first run
// there has no one to answer its questions: it says what it needs and ends
// with a failure instead of waiting for ever.
TEST(FirstRunScript, FirstRunWithoutADisplaySaysWhatItNeedsAndEnds) {
  for (const char* how : {"", "--headless"}) {
    SCOPED_TRACE(how);
    const fs::path dir = FreshDir("no-display");
    const std::string command = "cd '" + dir.string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 120 '" +
                                ZOLT_PROGRAM + "' --dir . " + how + " 2> stderr.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124: it waited for answers until the timeout";
    const std::string errors = ReadFile(dir / "stderr.txt");
    if (std::string(how).empty()) {
      EXPECT_NE(errors.find("running headless"), std::string::npos) << errors;
    }
    EXPECT_NE(errors.find("a first run asks its questions on the screen, and this run has no display"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("CFIG63A.ZOL into " + dir.string()), std::string::npos) << errors;
  }
}

// A station that never learned its own position leaves the TNC's own
// beacon off at quit, and the quit question says so.
TEST(FirstRunScript, QuitWithoutOwnPositionLeavesTheTncBeaconOff) {
  const std::string script =
      "clock 2026-12-22 20:30:00\n"
      "wait 1\n"
      "type w3xyz\nkey Enter\ntype 1\nkey Enter\n"
      "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
      "wait 90\n"
      "type q\nwait 1\nscreenshot quit.png\n"
      "type Q\nwait 5\n"
      "sent sent.txt\n";
  const RunResult run = RunScript("quit-no-position", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const std::string sent = ReadFile(run / "sent.txt");
  EXPECT_EQ(sent.find("BT /"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("B E 120"), std::string::npos) << sent;
  const size_t quit = sent.rfind("\\r\n^C");
  ASSERT_NE(quit, std::string::npos);
  EXPECT_NE(sent.find("B E 0\\r", quit), std::string::npos) << sent.substr(quit);
}

// A station directory that does not exist yet is made with its parents and
// the folders the station writes into; one that cannot be made is named
// with the reason.
TEST(FirstRunScript, StationDirectoryIsMadeWithItsParentsAndFolders) {
  const RunResult run = RunScript("dir-deep", "wait 1\nquit\n", "--dir radio/station");
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const fs::path made = run / "radio" / "station";
  for (const char* entry : {"BAKS", "HSTS", "LOGS", "MAPS"})
    EXPECT_TRUE(fs::is_directory(made / entry)) << entry;
  EXPECT_TRUE(fs::exists(made / "MAPLIST.ZOL"));
  EXPECT_EQ(run.errors, "");

  const RunResult blocked = RunScript("dir-blocked", "wait 1\nquit\n", "--dir afile/station",
                                      [](const fs::path& dir) { WriteFile(dir / "afile", "not a folder"); });
  EXPECT_EQ(blocked.exit_status, 1);
  EXPECT_NE(blocked.errors.find("zolt: cannot make the station directory " +
                                (blocked / "afile" / "station").string() + ": Not a directory"),
            std::string::npos)
      << blocked.errors;
}

// A configuration whose first line is no callsign (never written whole) is
// named and taken as missing: the first-run questions come.
TEST(FirstRunScript, DamagedConfigurationIsNamedAndAskedAgain) {
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"blank first line", "\r\nN0CALL 010203 @010203/3858.40N/07629.80W-\r\n"},
      {"control characters", std::string("\x01\x02\x7f\x03\r\n", 6) + std::string(4000, '\0')},
  };
  for (const auto& [what, file_text] : cases) {
    SCOPED_TRACE(what);
    const std::string& content = file_text;  // (a lambda cannot capture a structured binding)
    const RunResult run =
        RunScript("damaged-config",
                  "wait 1\nscreenshot notice.png\ntype w3xyz\nkey Enter\ntype n\nkey Enter\n"
                  "key Enter\nkey Enter\nkey Enter\nwait 2\ndump state.txt\nquit\n",
                  "", [&content](const fs::path& dir) { WriteFile(dir / "CFIG63A.ZOL", content); });
    ASSERT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_NE(run.errors.find("zolt: CFIG63A.ZOL has no callsign on its first line; it is taken as missing"),
              std::string::npos)
        << run.errors;
    auto dump = ReadDump(run / "state.txt");
    EXPECT_EQ(dump["MyCall"], "W3XYZ    ");
    EXPECT_EQ(dump["PositList[0]"].substr(0, 10), "W3XYZ     ");
  }
}

// The first-run answers are saved at once: the next start asks nothing.
TEST(FirstRunScript, AnswersAreSavedAndTheNextStartAsksNothing) {
  const RunResult first = RunScript("answers-saved", kFirstRun);
  ASSERT_EQ(first.exit_status, 0) << first.errors;
  const std::string saved = ReadFile(first / "CFIG63A.ZOL");
  ASSERT_EQ(saved.substr(0, 10), "W3XYZ-9   ") << saved;

  const RunResult next =
      RunScript("answers-saved-next", "wait 2\nscreenshot map.png\ndump state.txt\nquit\n", "",
                [&saved](const fs::path& dir) { WriteFile(dir / "CFIG63A.ZOL", saved); });
  ASSERT_EQ(next.exit_status, 0) << next.errors;
  auto dump = ReadDump(next / "state.txt");
  EXPECT_EQ(dump["MyCall"], "W3XYZ-9  ");
  EXPECT_EQ(dump["AuxPort"], "COM2:");
  EXPECT_EQ(dump["ScreenName"], "MAP") << "no question waits";
}

// A first run ended while its questions wait (the window closed, a signal)
// saves no half-answered configuration: the next start asks again.
TEST(FirstRunScript, QuitDuringTheQuestionsSavesNoConfiguration) {
  const RunResult run = RunScript("quit-while-asked", "wait 1\ntype w3xyz-9\nkey Enter\nwait 1\nquit\n");
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_FALSE(fs::exists(run / "CFIG63A.ZOL")) << ReadFile(run / "CFIG63A.ZOL");
}

TEST(ScriptRun, BadScriptStopsWithFileAndLine) {
  const RunResult run = RunScript("bad-script", "wait 1\nkey Hyperspace\n");
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(run.errors.find("test.zs:2: unknown key name"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace zolt::scripts

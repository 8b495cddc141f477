// TNC initialisation byte for byte over a pseudo-terminal, the own-comment
// "WIDE" mask, and the quit dialogue with its beacon answer and RESTORE.TNC.
#include "link/tnc_setup.h"

#include <cstring>
#include <fstream>

#include "base/number.h"
#include "base/state.h"
#include "link/serial_link.h"
#include "link_fixture.h"

namespace zolt::link {
namespace {

using testing::LinkTest;
using testing::PtyPair;

// The command lists as a TNC receives them.
constexpr char kTaprMode[] = "\x03" "EXP on\rSCR 0\rLFadd off\rAUTOLF off\rMCOM off\rMON ON\r";
// The literals are split because a \x escape swallows every hex digit after it: joined to EXP, the
// E would become part of the number. The AEA list opens with three Ctrl-C where the TAPR list has
// one.
constexpr char kAeaMode[] = "\x03" "\x03\x03" "EXP on\rALFP off\rACRD 0\rALFD off\rMON 2\r";
// Twelve commands, sent between the mode list and the band list. RELAY and N0CALL are what the
// station holds when a test sets neither.
constexpr char kCommon[] =
    "BBSMsgs ON\rEcho off\rFLow off\rPACLen 128\rMSTamp off\rNEWmode off\rMRPT ON\rHEA off\rDIGi on\r"
    "B E 0\rUN ZOLT VIA RELAY\rMYCALL N0CALL\r";
// The alias goes out in lower case here, yet the station keeps it as ECHO; the test checks both.
constexpr char kHf[] = "MAX 1\rAX25 off\rTXD 50\rMYA echo\rconv\r";
constexpr char kVhf[] = "MYA RELAY\rconv\r";

// Only the port is real: unlike PtyLinkTest, this fixture leaves the virtual clock in place, so
// pauses can be measured exactly and the date moved forward.
class PtyTncTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    int error = 0;
    platform::host().tnc_port = platform::OpenSerialDevice(pty_.slave_path(), 9600, error);
    ASSERT_TRUE(platform::host().tnc_port);
  }
  PtyPair pty_;
};

TEST_F(PtyTncTest, InitTncSendsTheCommandListOfEachTncAndBand) {
  struct Case {
    const char* name;
    bool aea, kam, hf;
    std::string expected;
    const char* alias;
  };
  // A KAM takes the TAPR mode list plus one line of its own before the band list: "|a" on VHF,
  // "~a" on HF.
  const Case cases[] = {
      {"TAPR-2 VHF", false, false, false, std::string(kTaprMode) + kCommon + kVhf, "RELAY"},
      {"TAPR-2 HF", false, false, true, std::string(kTaprMode) + kCommon + kHf, "ECHO"},
      {"AEA VHF", true, false, false, std::string(kAeaMode) + kCommon + kVhf, "RELAY"},
      {"AEA HF", true, false, true, std::string(kAeaMode) + kCommon + kHf, "ECHO"},
      {"KAM VHF", false, true, false, std::string(kTaprMode) + kCommon + "|a\r" + kVhf, "RELAY"},
      {"KAM HF", false, true, true, std::string(kTaprMode) + kCommon + "~a\r" + kHf, "ECHO"},
  };
  for (const Case& c : cases) {
    station.aea_tnc = base::Flag(c.aea);
    station.kam_tnc = base::Flag(c.kam);
    station.hf_band = base::Flag(c.hf);
    // Cleared so that the alias checked below was set by this InitTnc and not left by the case
    // before.
    station.my_alias.clear();
    InitTnc();
    // An exact match in each round works because Received returns just what came since the last
    // call.
    EXPECT_EQ(pty_.Received(), c.expected) << c.name;
    EXPECT_EQ(station.my_alias, c.alias) << c.name;
  }
}

// A TAPR-type TNC on VHF gets 6 mode, 12 common and 2 band commands, hence the 20 pauses: 8 *
// (0.04 + 0.40) = 3.52 s on the virtual clock.
TEST_F(PtyTncTest, InitTncPacesCommandsForASlowTnc) {
  station.tnc_baud = "1200";
  const double start = testing::ClockSeconds();
  InitTnc();
  // Ctrl-C pause 0.04 and 20 command pauses of 0.02, each x8 at 1200 baud.
  EXPECT_NEAR(testing::ClockSeconds() - start, 8 * (0.04 + 20 * 0.02), 0.01);
}

TEST_F(PtyTncTest, UnprotoPathAndSpecialEventDestinationGoIntoTheUnprotoCommand) {
  station.unproto_path = "WIDE";
  InitTnc();
  // The carriage returns on both sides make sure that the whole command matches, with nothing
  // before UN or after the path.
  EXPECT_NE(pty_.Received().find("\rUN ZOLT VIA WIDE\r"), std::string::npos);
  station.spcl_mode = base::kTrue;
  InitTnc();
  EXPECT_NE(pty_.Received().find("\rUN SPCL VIA WIDE\r"), std::string::npos);
}

// The mask replaces each WIDE in either letter case by four dots, so the text keeps its length and
// later columns do not move. It works inside words too: WIDER becomes "....R".
TEST_F(PtyTncTest, WideInTheOwnCommentBecomesDots) {
  struct Case {
    const char* comment_from_45;
    const char* expected_from_45;
  };
  const Case cases[] = {
      {"WIDE area net", "...." " area net"},
      {"090/025/wide coverage", "090/025/.... coverage"},
      {"WIDE/025WIDE", "..../025...."},
      {"WIDER", "....R"},
      {"Annapolis", "Annapolis"},
  };
  for (const Case& c : cases) {
    // The comment fills 36 characters from column 45. The cases share this one entry, so a short
    // comment must leave nothing of a longer one before it; RTrim drops the trailing blanks.
    station.posit_list[0].Put(45, 36, c.comment_from_45);
    InitTnc();
    EXPECT_EQ(base::RTrim(station.posit_list[0].From(45)), c.expected_from_45) << c.comment_from_45;
  }
}

TEST_F(PtyTncTest, QuerySignedLongFollowsTheDate) {
  InitTnc();  // 14 March 2024
  EXPECT_EQ(station.query_signed_long, 0);
  // 14 March plus 30 days is 13 April. The flag changes only through the second InitTnc, which
  // reads the date again.
  testing::AdvanceClock(30 * 86400.0);  // April
  InitTnc();
  EXPECT_EQ(station.query_signed_long, base::kTrue);
}

// ---- Quit dialogue ----

class QuitTest : public PtyTncTest {
 protected:
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // QuitTnc reads it.
  void WriteRestoreFile(const std::string& text) { std::ofstream(dir_ / "RESTORE.TNC") << text; }
};

TEST_F(QuitTest, BeaconAnswerGoesOutAsBE) {
  struct Case {
    const char* typed;
    const char* sent;
  };
  // Q confirms the quit and the rest of the line answers the beacon question; an empty answer
  // counts as 120.
  for (const Case c : {Case{"", "B E 120\r"}, Case{"0", "B E 0\r"}, Case{"90", "B E 90\r"}}) {
    TypeKeys(std::string("Q") + c.typed + "\r");
    EXPECT_TRUE(QuitTnc());
    const std::string sent = pty_.Received();
    // The extra 1 is for the leading Ctrl-C. Only the start is compared, since the closing AUTOLF
    // command follows.
    EXPECT_EQ(sent.substr(0, 1 + std::strlen(c.sent)), std::string("\x03") + c.sent) << c.typed;
  }
}

// The station itself sends a KISS TNC's beacon: the quit neither asks for
// the TNC's own beacon nor sets it.
TEST_F(QuitTest, KissTncIsNotAskedForItsOwnBeacon) {
  station.tnc_port = "kiss:" + station.tnc_port;
  // Q alone completes this dialogue, so "90" and the return must still be in the keyboard buffer
  // at the end.
  TypeKeys("Q90\r");
  EXPECT_TRUE(QuitTnc());
  EXPECT_EQ(pty_.Received().find("B E"), std::string::npos);
  EXPECT_TRUE(platform::host().keyboard.Available()) << "the beacon answer was read";
}

TEST_F(QuitTest, RestoreFileLinesAfterItsHeadingAreSentThenAutoLf) {
  WriteRestoreFile("my TNC settings\r\nECHO ON\r\nMSTAMP ON\r\n");
  station.unproto_path = "RELAY,GATE";
  TypeKeys("q\r");
  ASSERT_TRUE(QuitTnc());
  // The heading is skipped, and each line of the file goes out with a bare carriage return in
  // place of its CR LF. The path RELAY,GATE is first cut back to RELAY. Only the last command ends
  // in CR LF.
  EXPECT_EQ(pty_.Received(), "\x03" "B E 120\rUN ZOLT VIA RELAY\rECHO ON\rMSTAMP ON\rAUTOLF ON\r\n");
  station.aea_tnc = base::kTrue;
  station.unproto_path = "RELAY";
  TypeKeys("Q\r");
  ASSERT_TRUE(QuitTnc());
  EXPECT_TRUE(pty_.Received().ends_with("MSTAMP ON\rALFD ON\r\n"));
}

TEST_F(QuitTest, MissingRestoreFileOnlySkipsTheRestore) {
  TypeKeys("Q\r");
  ASSERT_TRUE(QuitTnc());
  EXPECT_EQ(pty_.Received(), "\x03" "B E 120\rAUTOLF ON\r\n");
}

TEST_F(QuitTest, AnyKeyButQReturnsToTheProgramAndSendsNothing) {
  WriteRestoreFile("heading\r\nECHO ON\r\n");
  // Return stands for a key other than Q. Not even the Ctrl-C may go out, and the restore file is
  // there to show that it stays unsent.
  TypeKeys("\r");
  EXPECT_FALSE(QuitTnc());
  EXPECT_EQ(pty_.Received(), "");
}

TEST_F(QuitTest, QuitRestoresTheBiosComTable) {
  station.tnc_port = "COM3:";
  station.aux_port = "COM4:";
  // The low address bytes as they stand while COM3 (0x3E8) and COM4 (0x2E8) take the places of
  // COM1 (0x3F8) and COM2 (0x2F8).
  station.bios_com_low = {0xE8, 0xE8};
  TypeKeys("Q\r");
  ASSERT_TRUE(QuitTnc());
  EXPECT_EQ(station.bios_com_low[0], 0xF8);
  EXPECT_EQ(station.bios_com_low[1], 0xF8);
}

TEST_F(QuitTest, QuitRequestedFromOutsideNeedsNoAnswer) {
  // No key is typed: the beacon falls back to 120 and the closing command is still sent.
  platform::host().quit_requested = true;
  EXPECT_TRUE(QuitTnc());
  EXPECT_EQ(pty_.Received(), "\x03" "B E 120\rAUTOLF ON\r\n");
}

}  // namespace
}  // namespace zolt::link

// The run-time error handler: the outcome of every error number, the words on
// the status row, the display fallbacks of start-up, the diagnostic screen
// with the save before program end, and trapping switched off.
#include "base/errors.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/state.h"
#include "platform/host.h"
#include "test_host.h"

namespace zolt::base {
namespace {

using base::ArmErrorEntry;
using base::HandleError;
using base::SetCurrentFile;
using base::SetSaveBeforeExit;
using base::SetTrapping;
using base::Trapped;
using base::TrappingOn;
using base::kMaxRetries;
using base::kTrue;
using platform::host;
using platform::Tone;
using testing::InstallTestHost;
using testing::ShowsText;
using testing::StepDriver;
using testing::TestSpeaker;

// Tests compare the speaker's full tone list with this one, so a missing, extra or reordered tone
// fails them.
const std::vector<Tone> kErrorSound = {{800, 3}, {400, 3}};

class ErrorHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer comes from this one install. A test that installs another host or driver must
    // not use driver_ or PressEnterWhenWaiting afterwards.
    driver_ = &InstallTestHost();
    ArmErrorEntry(ErrorEntry::kGeneral);
    SetSaveBeforeExit(nullptr);
  }
  void TearDown() override {
    ArmErrorEntry(ErrorEntry::kGeneral);
    // The hooks set by the tests capture their locals by reference, and those are gone once the
    // body ends. Clearing the hook keeps a later fatal error from calling into them.
    SetSaveBeforeExit(nullptr);
  }
  // Presses Enter at the first wait, after noting what the screen showed.
  void PressEnterWhenWaiting(std::function<void()> look = nullptr) {
    // The screen is examined through look before Enter is queued, while the handler is still
    // waiting. Clearing on_idle makes this a one-time action, but it may also destroy the running
    // lambda with its captures, so nothing captured may be used after that line.
    driver_->on_idle = [this, look] {
      if (look) look();
      driver_->on_idle = nullptr;
      host().keyboard.Push("\r");
    };
  }
  StepDriver* driver_ = nullptr;
};

TEST_F(ErrorHandler, EachRecoverableErrorGivesItsOutcomeAndWord) {
  struct Case {
    int number;
    ErrorOutcome outcome;
    const char* word;  // shown at row 1, column 52
    bool sound;
  } const cases[] = {
      {error::kDeviceIo, ErrorOutcome::kRetry, "  I/O-glitch-", false},
      {error::kCommOverflow, ErrorOutcome::kRetry, " Comm-buffer-overflow", false},
      {error::kFileNotFound, ErrorOutcome::kContinue, "\\BAKS\\X.BK-NotFound", true},
      {error::kBadFileNumber, ErrorOutcome::kContinue, "\\BAKS\\X.BK-Bad#", true},
      {error::kBadFileName, ErrorOutcome::kContinue, "\\BAKS\\X.BK-BadName", true},
      {error::kPastEnd, ErrorOutcome::kContinue, "", true},
      {error::kPathNotFound, ErrorOutcome::kContinue, "ERROR! Check your ZOLT SUBDIRECTORIES", true},
      // A full disk and a folder the user may not write: the station goes on.
      {error::kDiskFull, ErrorOutcome::kContinue, "\\BAKS\\X.BK-DiskFull", true},
      {error::kPermissionDenied, ErrorOutcome::kContinue, "\\BAKS\\X.BK-Denied", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // The count is expected to be 1 and the tones are compared whole, so each case needs a fresh
    // host. The file name is set after the install because it becomes part of the word on the row.
    InstallTestHost();
    SetCurrentFile("\\BAKS\\X.BK");
    EXPECT_EQ(HandleError(c.number), c.outcome);
    EXPECT_EQ(station.error_code, c.number);
    EXPECT_EQ(station.error_count, 1);
    // From column 52 an 80-column row has room for 29 characters (80 - 52 + 1). The 37-character
    // subdirectory text is therefore expected only up to "ERROR! Check your ZOLT SUBDIR".
    EXPECT_TRUE(ShowsText(1, 52, std::string(c.word).substr(0, 29)));
    EXPECT_EQ(TestSpeaker().tones(), c.sound ? kErrorSound : std::vector<Tone>{});
  }
}

TEST_F(ErrorHandler, LostWritesAreAlsoShownAsTheTopsNotice) {
  std::vector<std::string> notices;
  SetLostWriteNotice([&](std::string_view text) { notices.emplace_back(text); });
  SetCurrentFile("BAKS\\BACKUP.BK");
  HandleError(error::kDiskFull);
  HandleError(error::kPermissionDenied);
  HandleError(error::kFileNotFound);  // nothing was lost
  // TearDown does not clear this notice, and its lambda refers to the local vector, so it has to
  // be removed here.
  SetLostWriteNotice(nullptr);
  EXPECT_EQ(notices, (std::vector<std::string>{"BAKS\\BACKUP.BK-DiskFull", "BAKS\\BACKUP.BK-Denied"}));
}

TEST_F(ErrorHandler, QuietStationMakesNoSoundAndErrorsAreCounted) {
  // Both errors below make the error sound on a station that is not quiet, so the empty tone list
  // is due to this flag.
  station.quiet_on = kTrue;
  HandleError(error::kFileNotFound);
  HandleError(error::kPastEnd);
  EXPECT_TRUE(TestSpeaker().tones().empty());
  EXPECT_EQ(station.error_count, 2);
}

TEST_F(ErrorHandler, OverflowDuringTerminalModeContinuesAndClearsTheMarker) {
  // The marker works once: the first overflow uses it up, and so the same error number gives a
  // different outcome on the second call.
  station.terminal_mode = kTrue;
  EXPECT_EQ(HandleError(error::kCommOverflow), ErrorOutcome::kContinue);
  EXPECT_EQ(station.terminal_mode, 0);
  // The next overflow outside the terminal mode is retried again.
  EXPECT_EQ(HandleError(error::kCommOverflow), ErrorOutcome::kRetry);
}

TEST_F(ErrorHandler, OverflowWithGpsShowsNoWord) {
  station.gps_on = kTrue;
  EXPECT_EQ(HandleError(error::kCommOverflow), ErrorOutcome::kRetry);
  // The 21 blanks are exactly as wide as " Comm-buffer-overflow", so even part of that word would
  // fail the check.
  EXPECT_TRUE(ShowsText(1, 52, std::string(21, ' ')));
}

TEST_F(ErrorHandler, TrappedRetriesUntilTheOperationWorks) {
  int calls = 0;
  // The first call makes calls 1 and returns the device error, whose outcome is a retry; the
  // second makes it 2 and returns 0, which ends the loop.
  EXPECT_EQ(Trapped([&] { return ++calls < 2 ? error::kDeviceIo : 0; }), 0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(station.error_code, 0);  // the retry worked: nothing left to test
}

TEST_F(ErrorHandler, TrappedGivesUpOnAnErrorThatStays) {
  int calls = 0;
  EXPECT_EQ(Trapped([&] {
              ++calls;
              return error::kDeviceIo;
            }),
            error::kDeviceIo);
  // One first attempt plus kMaxRetries repeats. The error code then stays set for the caller to
  // test, unlike after a retry that worked.
  EXPECT_EQ(calls, 1 + kMaxRetries);
  EXPECT_EQ(station.error_code, error::kDeviceIo);
}

TEST_F(ErrorHandler, TrappedContinuesAfterAMissingFile) {
  int calls = 0;
  SetCurrentFile("BACKUP.BK");
  EXPECT_EQ(Trapped([&] {
              ++calls;
              return error::kFileNotFound;
            }),
            error::kFileNotFound);
  // A missing file has the outcome kContinue, so the operation is not run again, yet its error
  // number is still returned.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(station.error_code, error::kFileNotFound);
  EXPECT_TRUE(ShowsText(1, 52, "BACKUP.BK-NotFound"));
}

TEST_F(ErrorHandler, DisplayTestEntriesTurnErrorFiveIntoTheirFallback) {
  struct Case {
    ErrorEntry entry;
    const char* screen_mode;
    int rows_43_ok, page_flip_ok;
    float monochrome;
  } const cases[] = {
      {ErrorEntry::kPageTest, "EGA", 43, 0, 0},
      {ErrorEntry::kRows43Test, "EGA", 25, 1, 0},
      {ErrorEntry::kEgaTest, "CGA", 43, 1, 0},
      {ErrorEntry::kCgaTest, "CGA", 43, 1, kTrue},
  };
  for (const auto& c : cases) {
    InstallTestHost();
    // Both values start different from their fallbacks (25 and 0), so each case shows which field
    // its entry changes and that the other one is left alone.
    station.rows_43_ok = 43;
    station.page_flip_ok = 1;
    ArmErrorEntry(c.entry);
    EXPECT_EQ(HandleError(error::kIllegalFunction), ErrorOutcome::kContinue);
    EXPECT_EQ(station.screen_mode, c.screen_mode);
    EXPECT_EQ(station.rows_43_ok, c.rows_43_ok);
    EXPECT_EQ(station.page_flip_ok, c.page_flip_ok);
    EXPECT_EQ(station.cga_monochrome, c.monochrome);
    // A failed display test is an expected answer about the hardware, so it is not counted as an
    // error.
    EXPECT_EQ(station.error_count, 0);
  }
}

TEST_F(ErrorHandler, OtherErrorsDuringADisplayTestGoToTheGeneralEntry) {
  ArmErrorEntry(ErrorEntry::kPageTest);
  SetCurrentFile("\\CFIG63A.ZOL");
  EXPECT_EQ(HandleError(error::kFileNotFound), ErrorOutcome::kContinue);
  // The page test is armed, but its fallback belongs to error five alone; page flipping therefore
  // stays on and the general entry prints its word.
  EXPECT_EQ(station.page_flip_ok, 1);
  EXPECT_TRUE(ShowsText(1, 52, "\\CFIG63A.ZOL-NotFound"));
}

TEST_F(ErrorHandler, FatalErrorSavesTheListsShowsTheDumpAndEndsAfterEnter) {
  std::vector<std::string> events;
  SetSaveBeforeExit([&] { events.push_back("save"); });
  station.latest_index = 3;
  station.found_index = 5;
  // The text sits in entry 0, just before view_ring_next, and row 6 of the dump must show it.
  station.view_ring[0] = "W1ABC>ZOLT,RELAY*:!3858.80N/07629.00W>";
  station.view_ring_next = 1;
  station.last_answer = "w1abc";
  station.trace_text = "In DoRcvPkt";
  bool dump_shown = false;
  // HandleError leaves by an exception, so the dump is checked during the wait and the result kept
  // in dump_shown for the test after the catch.
  PressEnterWhenWaiting([&] {
    events.push_back("wait");
    dump_shown = ShowsText(2, 1, "***") && ShowsText(3, 1, "LM,PM: 3  5 ") &&
                 ShowsText(4, 1, "a,I,J,K,fdx,LDx: 0  0  0  0  0  0 ") &&
                 ShowsText(6, 1, "A$ W1ABC>ZOLT,RELAY*:!3858.80N/07629.00W>") && ShowsText(7, 1, "c$ w1abc") &&
                 ShowsText(8, 1, "ES$ In DoRcvPkt") && ShowsText(9, 1, "OOOPS! ERR number  11") &&
                 ShowsText(10, 1, "  Hit ENTER to return to DOS");
  });
  try {
    HandleError(11);
    FAIL() << "a fatal error must end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.exit_status, 0);
  }
  // Comparing the whole list proves both the order, save before wait, and that each happened once.
  EXPECT_EQ(events, (std::vector<std::string>{"save", "wait"}));
  EXPECT_TRUE(dump_shown);
  EXPECT_EQ(TestSpeaker().tones(), kErrorSound);
}

TEST_F(ErrorHandler, SyntaxErrorIsShownAndFatal) {
  PressEnterWhenWaiting();
  EXPECT_THROW(HandleError(error::kSyntax), ProgramEnd);
  EXPECT_TRUE(ShowsText(1, 52, "SYNTAX-error"));
  EXPECT_TRUE(ShowsText(9, 1, "OOOPS! ERR number  2"));
}

TEST_F(ErrorHandler, OutOfMemoryShowsItsTextInsteadOfTheDump) {
  PressEnterWhenWaiting();
  // The short text replaces the dump, so the error number stands on row 4 instead of row 9.
  EXPECT_THROW(HandleError(error::kOutOfMemory), ProgramEnd);
  EXPECT_TRUE(ShowsText(3, 1, "OUT OF MEMORY!  TRY ELIMINATING SOME TSR's..."));
  EXPECT_TRUE(ShowsText(4, 1, "OOOPS! ERR number  7"));
}

TEST_F(ErrorHandler, IllegalFunctionOutsideTheDisplayTestsIsFatal) {
  PressEnterWhenWaiting();
  // SetUp armed the general entry; the same error number under a display test entry would continue
  // with a fallback.
  EXPECT_THROW(HandleError(error::kIllegalFunction), ProgramEnd);
}

TEST_F(ErrorHandler, FatalErrorEndsWithoutEnterWhenQuitIsRequested) {
  // No Enter is queued here, so the quit request alone has to end the wait.
  host().quit_requested = true;
  EXPECT_THROW(HandleError(error::kOutOfMemory), ProgramEnd);
}

// A run that takes no keys (headless, no script) would wait for Enter for
// ever: it ends at once and says why on standard error.
TEST_F(ErrorHandler, FatalErrorWithNoKeysToComeEndsAtOnceAndSaysSo) {
  struct NoKeysDriver : platform::Driver {
    void Idle(double) override { ++waits; }
    void Sleep(double) override {}
    bool TakesKeys() const override { return false; }
    int waits = 0;
  };
  auto driver = std::make_unique<NoKeysDriver>();
  // Ownership moves to the host on the next line, so the counter is read later through this
  // reference, which stays valid while the host keeps the driver.
  const NoKeysDriver& no_keys = *driver;
  host().driver = std::move(driver);
  try {
    HandleError(11);
    FAIL() << "a fatal error must end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_status, 1);
    EXPECT_EQ(end.report, "zolt: fatal error 11 (the station ended; nothing waits for Enter)");
  }
  EXPECT_EQ(no_keys.waits, 0);
}

TEST_F(ErrorHandler, FatalErrorInsideTheSaveDoesNotSaveAgain) {
  int saves = 0;
  SetSaveBeforeExit([&] {
    ++saves;
    // This error is raised while the handler is already inside the save hook. Calling the hook
    // again would recurse without end, so the count must stay at 1.
    HandleError(error::kDeviceIo + 1000);  // the save itself fails badly
  });
  // Unlike PressEnterWhenWaiting, this stays in place and queues Enter at each idle, so both the
  // inner and the outer error can get past a wait.
  driver_->on_idle = [] { host().keyboard.Push("\r"); };
  EXPECT_THROW(HandleError(11), ProgramEnd);
  EXPECT_EQ(saves, 1);
}

TEST_F(ErrorHandler, WithTrappingOffAnyErrorEndsTheProgramAfterSaving) {
  int saves = 0;
  SetSaveBeforeExit([&] { ++saves; });
  SetTrapping(false);
  EXPECT_FALSE(TrappingOn());
  try {
    // With trapping on, this same error would let the station continue.
    HandleError(error::kFileNotFound);
    FAIL() << "with trapping off an error ends the program";
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.exit_status, 0);
    EXPECT_NE(end.report.find("53"), std::string::npos);
  }
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(driver_->idle_calls, 0);  // no diagnostic screen waiting for Enter
}

}  // namespace
}  // namespace zolt::base

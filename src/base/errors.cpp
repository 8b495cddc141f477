// The run-time error handler; see errors.h for how callers use it.
//
// Outcomes by error number: 57 retry; 69 retry, or continue when the TNC
// terminal mode was running; 52, 53, 62, 64, 76 continue after the failing
// operation, and so do 61 (disk full) and 70 (permission denied): a full
// disk or a folder the user may not write is a file error the user can
// mend, never a reason to end the station. 2 and every other number are
// fatal. Error 5 during a display
// test of start-up gives that test's fallback instead.
#include "base/errors.h"

#include <string>
#include <utility>

#include "base/number.h"
#include "base/state.h"
#include "platform/host.h"

namespace zolt::base {
namespace {

using platform::host;

ErrorEntry armed_entry = ErrorEntry::kGeneral;
std::function<void()> save_before_exit;
std::function<void(std::string_view)> lost_write_notice;
bool saving = false;  // the save runs; an error inside it must not save again

// The status-row word of an error, printed where the handler put the cursor.
// Clipped at the end of the row: a long word must not wrap onto the text
// of the screen below it.
void ShowWord(std::string_view text) {
  const auto& ega = host().ega;
  platform::PrintInRow(ega.cursor_row(), ega.cursor_column(), text);
}

void ErrorSound() {
  if (On(station.quiet_on) || !host().speaker) return;
  host().speaker->Play({800, 3});
  host().speaker->Play({400, 3});
}

// Saves the lists as the quit command does, once, whatever comes after.
void SaveListsBeforeExit() {
  if (saving || !save_before_exit) return;
  saving = true;
  struct Reset {
    ~Reset() { saving = false; }
  } reset;
  save_before_exit();
}

// The newest raw TNC line of the VIEW ring.
const std::string& LastTncLine() {
  const int slots = static_cast<int>(station.view_ring.size());
  const int next = static_cast<int>(RoundHalfEven(station.view_ring_next));
  return station.view_ring[((next - 1) % slots + slots) % slots];
}

void ShowDiagnosticScreen(int error_number) {
  auto& ega = host().ega;
  // The dump must be seen: draw on the page that is shown.
  ega.SetPages(ega.visible_page(), ega.visible_page());
  ega.PrintLine("");
  ega.PrintLine("***");
  if (error_number == error::kOutOfMemory) {
    ega.PrintLine("OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...");
  } else {
    ega.PrintLine("LM,PM:" + NumForm(station.latest_index) + NumForm(station.found_index));
    std::string numbers = "a,I,J,K,fdx,LDx:";
    for (float n : station.work_numbers) numbers += NumForm(n);
    ega.PrintLine(numbers);
    // The graphics point and the text cursor, in pixels.
    const int text_x = (ega.cursor_column() - 1) * 8;
    const int text_y = (ega.cursor_row() - 1) * station.row_height;
    ega.PrintLine("X,Y,X1,Y1" + NumForm(ega.current_x()) + NumForm(ega.current_y()) + NumForm(text_x) +
                  NumForm(text_y));
    ega.PrintLine("A$ " + LastTncLine());
    ega.PrintLine("c$ " + station.last_answer);
    ega.PrintLine("ES$ " + station.trace_text);
  }
  ega.PrintLine("OOOPS! ERR number " + Str(error_number));
  ega.Print("  Hit ENTER to return to DOS");
  if (host().driver) host().driver->Present();
}

void WaitForEnter() {
  for (;;) {
    if (host().quit_requested || !host().driver || !host().driver->TakesKeys()) return;
    const platform::Key key = host().keyboard.Read();
    if (key == "\r" || key == "\n") return;
    if (key.empty()) host().driver->Idle(0.5);
  }
}

[[noreturn]] void EndWithDiagnostic(int error_number) {
  // Files are closed by their owners as the stack unwinds; what remains is to
  // keep the lists.
  SaveListsBeforeExit();
  ShowDiagnosticScreen(error_number);
  WaitForEnter();
  // With no one at the keys the diagnostic screen is seen by no one either.
  const bool unseen = host().driver && !host().driver->TakesKeys();
  throw ProgramEnd{1, unseen ? "zolt: fatal error " + std::to_string(error_number) + " (the station ended; nothing waits for Enter)" : ""};
}

[[noreturn]] void EndUntrapped(int error_number) {
  station.error_code = static_cast<float>(error_number);
  SaveListsBeforeExit();
  throw ProgramEnd{1, "zolt: run-time error " + std::to_string(error_number)};
}

// Error 5 during a display test: the fallback of that test.
bool ApplyDisplayFallback(int error_number) {
  if (error_number != error::kIllegalFunction) return false;
  switch (armed_entry) {
    case ErrorEntry::kPageTest:
      station.page_flip_ok = 0;
      return true;
    case ErrorEntry::kRows43Test:
      station.rows_43_ok = 25;
      return true;
    case ErrorEntry::kEgaTest:
      station.screen_mode = "CGA";
      return true;
    case ErrorEntry::kCgaTest:
      station.screen_mode = "CGA";
      station.cga_monochrome = kTrue;
      return true;
    case ErrorEntry::kGeneral:
      break;
  }
  return false;
}

void ShowFileWord(std::string_view suffix) { ShowWord(station.current_file + std::string(suffix)); }

// The file word of an error that lost what was being written: on the
// status row as for the other file errors, and as the notice the top shows.
void ShowLostWriteWord(std::string_view suffix) {
  ShowFileWord(suffix);
  if (lost_write_notice) lost_write_notice(station.current_file + std::string(suffix));
}

}  // namespace

void ArmErrorEntry(ErrorEntry entry) { armed_entry = entry; }
ErrorEntry ArmedErrorEntry() { return armed_entry; }

void SetCurrentFile(std::string_view dos_name) { station.current_file = std::string(dos_name); }

void SetSaveBeforeExit(std::function<void()> save) { save_before_exit = std::move(save); }

void SetLostWriteNotice(std::function<void(std::string_view)> show) { lost_write_notice = std::move(show); }

void SetTrapping(bool on) { station.trapping_on = Flag(on); }
bool TrappingOn() { return On(station.trapping_on); }

ErrorOutcome HandleError(int error_number) {
  if (!TrappingOn()) EndUntrapped(error_number);
  if (ApplyDisplayFallback(error_number)) return ErrorOutcome::kContinue;

  station.error_code = static_cast<float>(error_number);
  host().ega.Locate(1, 52);
  station.error_count += 1;

  if (error_number == error::kDeviceIo) {
    ShowWord("  I/O-glitch-");
    return ErrorOutcome::kRetry;
  }
  if (error_number == error::kCommOverflow) {
    if (!On(station.gps_on)) ShowWord(" Comm-buffer-overflow");
    if (On(station.terminal_mode)) {
      station.terminal_mode = kFalse;
      return ErrorOutcome::kContinue;
    }
    return ErrorOutcome::kRetry;
  }
  ErrorSound();
  switch (error_number) {
    case error::kFileNotFound:
      ShowFileWord("-NotFound");
      return ErrorOutcome::kContinue;
    case error::kBadFileNumber:
      ShowFileWord("-Bad#");
      return ErrorOutcome::kContinue;
    case error::kBadFileName:
      ShowFileWord("-BadName");
      return ErrorOutcome::kContinue;
    case error::kDiskFull:
      ShowLostWriteWord("-DiskFull");
      return ErrorOutcome::kContinue;
    case error::kPermissionDenied:
      ShowLostWriteWord("-Denied");
      return ErrorOutcome::kContinue;
    case error::kPastEnd:
      return ErrorOutcome::kContinue;
    case error::kPathNotFound:
      ShowWord("ERROR! Check your ZOLT SUBDIRECTORIES");
      return ErrorOutcome::kContinue;
    case error::kSyntax:
      ShowWord("SYNTAX-error");
      break;
    default:
      break;
  }
  EndWithDiagnostic(error_number);
}

int Trapped(const std::function<int()>& operation) {
  for (int retries = 0;; ++retries) {
    const int error_number = operation();
    if (error_number == 0) {
      // A retry that worked leaves no error behind for the caller to test.
      if (retries > 0) station.error_code = 0;
      return 0;
    }
    if (HandleError(error_number) == ErrorOutcome::kContinue || retries >= kMaxRetries) return error_number;
  }
}

}  // namespace zolt::base

// The run-time error handler: every failing file, device or screen
// operation reports its error number here, and the handler decides what the
// caller does next: retry the operation, continue after it (the caller tests
// station.error_code), or end the program with the diagnostic screen.
//
// Use: clear station.error_code, run the operation through Trapped() (or
// call HandleError() with the number it failed with), then test
// station.error_code. During start-up, ArmErrorEntry() selects one of the
// display-test entries, which turn error 5 into a display fallback.
//
// Program end never calls std::exit: it throws ProgramEnd, which main
// catches. Before a fatal error ends the program, the lists are saved by the
// function registered with SetSaveBeforeExit (the backup writer, which the
// files subsystem registers).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zolt::base {

// Thrown to end the program in order; main returns exit_status. `report`
// holds the platform-style error report when trapping was switched off.
struct ProgramEnd {
  int exit_status = 0;
  std::string report;
};

// Error numbers the handler knows.
namespace error {
constexpr int kSyntax = 2;            // syntax error in a numeric entry
constexpr int kIllegalFunction = 5;   // display mode not available
constexpr int kOutOfMemory = 7;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kDeviceIo = 57;
constexpr int kDiskFull = 61;
constexpr int kPastEnd = 62;
constexpr int kBadFileName = 64;
constexpr int kCommOverflow = 69;
constexpr int kPermissionDenied = 70;
constexpr int kPathNotFound = 76;
}  // namespace error

// What the caller of a failed operation does next. A fatal error never
// returns (it throws ProgramEnd).
enum class ErrorOutcome { kRetry, kContinue };

// Which entry of the handler is armed: the general one, or one of the
// display tests of start-up (error 5 gives that test's fallback).
enum class ErrorEntry { kGeneral, kPageTest, kRows43Test, kEgaTest, kCgaTest };

void ArmErrorEntry(ErrorEntry entry);
ErrorEntry ArmedErrorEntry();

// The handler. Records error_number in station.error_code, counts it, shows
// its word on the status row and returns the outcome for that number; ends
// the program (ProgramEnd) for a fatal one.
ErrorOutcome HandleError(int error_number);

// A failed operation is retried at most this many times; after that the
// caller continues with station.error_code set.
constexpr int kMaxRetries = 3;

// Runs an operation that returns 0 or an error number through the handler,
// retrying while the handler says so. Returns the final error number (0 on
// success), which station.error_code also holds after a failure.
int Trapped(const std::function<int()>& operation);

// The name of the file being opened, used in the file messages.
void SetCurrentFile(std::string_view dos_name);

// Registers the function that saves the lists before a fatal error ends the
// program (the same backup the quit command writes); null for none.
void SetSaveBeforeExit(std::function<void()> save);

// Registers how the file word of a write that a full disk or a refused
// folder lost is shown besides the status row (the top shows it as a boxed
// notice on the bottom row); null for the status row alone.
void SetLostWriteNotice(std::function<void(std::string_view text)> show);

// The reserved wind alarm threshold that switches trapping off for the rest
// of the run (a diagnostic setting of the weather alarm set-up).
constexpr int kTrappingOffWindAlarm = 999;
// With trapping off, any error ends the program with a plain error report.
void SetTrapping(bool on);
bool TrappingOn();

}  // namespace zolt::base

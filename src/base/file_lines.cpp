// Line-by-line reading and whole-file writing through the error handler,
// number fields and print zones; see file_lines.h.
#include "base/file_lines.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/errors.h"
#include "base/number.h"
#include "base/state.h"
#include "platform/host.h"

namespace zolt::base {
namespace {

using platform::host;

// Column width used by PrintZones; an item that fills all 14 columns already pushes the next one
// to column 28.
constexpr std::size_t kZoneWidth = 14;
// Bound for both signs in ReadNumber; a float holds 1e9 exactly, so the narrowing there cannot
// round a clamped value past it.
constexpr double kNumberLimit = 1e9;

// Reports a failed step to the handler; returns the error number.
int Reported(int error_number) {
  // Zero passes through unreported, so callers can hand over any result; a fatal number does not
  // come back from here, since the handler throws ProgramEnd.
  if (error_number != 0) base::HandleError(error_number);
  return error_number;
}

// The scratch file beside a file: its extension replaced by "$$$".
std::string ScratchName(std::string_view dos_name) {
  const std::size_t folder_end = dos_name.find_last_of("\\/:");
  const std::size_t base = folder_end == std::string_view::npos ? 0 : folder_end + 1;
  // The search starts after the folder part, so a dot in a folder name is not taken for the
  // extension: "A.B\LIST.DAT" gives "A.B\LIST.$$$". Without a dot the whole name is kept and the
  // extension added.
  const std::size_t dot = dos_name.find('.', base);
  return std::string(dos_name.substr(0, dot)) + ".$$$";
}

// Removes the scratch file however the write ends (a fatal error unwinds);
// once it has replaced its file there is nothing left to remove.
class ScratchFile {
 public:
  ScratchFile(platform::StationDir& dir, std::string name) : dir_(dir), name_(std::move(name)) {}
  // Runs on every way out of WriteLines, also while ProgramEnd unwinds. The result of the removal
  // is ignored, because after a successful rename the name is normally gone.
  ~ScratchFile() { dir_.Remove(name_); }
  // A copy would remove the same name a second time, possibly while the other is still being
  // written.
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& name() const { return name_; }

 private:
  platform::StationDir& dir_;
  std::string name_;
};

// What a failed write lost, on standard error whatever the display.
int NotedOnStderr(std::string_view dos_name, int error_number) {
  // Success passes straight through, so a write can be wrapped in this call without a test of its
  // own.
  if (error_number == 0) return 0;
  const std::string why = FileFaultWords(error_number);
  // A folder that refuses one file refuses the next: its repeats are one
  // fault, whatever the file.
  const std::size_t folder_end = dos_name.rfind('\\');
  // The backslash stays on the folder: "LOGS\A.DAT" gives "LOGS\". A name without a folder, or
  // with its only backslash in front, counts as the station directory.
  const std::string where = folder_end == std::string_view::npos || folder_end == 0
                                ? std::string("the station directory")
                                : std::string(dos_name.substr(0, folder_end + 1));
  platform::ReportOnStderr(std::string(dos_name) + " was not written: " + why,
                           "writes into " + where + " failed: " + why);
  return error_number;
}

int WriteAll(platform::TextFile& file, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // Each line is an operation of its own, so a retry repeats just the line that failed and not
    // those already written. The first error that remains ends the writing.
    if (const int error = base::Trapped([&] { return file.WriteLine(line); }); error != 0) return error;
  }
  return 0;
}

// Opens, writes and closes a file; with `durable` the data is on the disk
// before the close returns.
int WriteOpened(platform::StationDir& dir, std::string_view dos_name, platform::FileMode mode,
                const std::vector<std::string>& lines, bool durable) {
  platform::TextFile file;
  int error = base::Trapped([&] { return file.Open(dir, dos_name, mode); });
  if (error != 0) return error;
  error = WriteAll(file, lines);
  // Flushed only when every line went out; a partly written file is not worth forcing to the disk.
  if (error == 0 && durable) error = base::Trapped([&] { return file.Flush(); });
  // Closed after a failed write too. The earlier error wins and was already reported by Trapped; a
  // close error counts only when all before it succeeded, and it is reported without a retry.
  const int close_error = file.Close();
  return error != 0 ? error : Reported(close_error);
}

// Without a station directory no folder on the way exists.
int NoStationDir() { return Reported(platform::file_error::kPathNotFound); }

// ReadLines, its failures also told on standard error when `tell` is set.
int ReadLinesTold(std::string_view dos_name, const std::function<bool(const std::string& line)>& take,
                  bool tell) {
  base::SetCurrentFile(dos_name);
  platform::TextFile file;
  const int error = base::Trapped([&] {
    // A missing station directory is presented as a missing file, so it takes the same path
    // through the handler as a failed open.
    return host().dir ? file.Open(*host().dir, dos_name, platform::FileMode::kInput)
                      : platform::file_error::kNotFound;
  });
  if (error != 0) {
    if (tell) platform::ReportOnStderr(std::string(dos_name) + " was not read: " + FileFaultWords(error));
    return error;
  }
  std::string line;
  for (;;) {
    // Read outside Trapped, because the end of the file arrives as an error number too and must
    // not reach the handler; a real read error is therefore not retried.
    const int read_error = file.ReadLine(line);
    if (read_error == platform::file_error::kPastEnd) break;
    if (read_error != 0) {
      // The lines read so far are kept; the error is shown, not carried on
      // to the caller as a failed open.
      base::HandleError(read_error);
      base::station.error_code = 0;
      if (tell)
        platform::ReportOnStderr(std::string(dos_name) +
                                 " was read only in part: " + FileFaultWords(read_error));
      break;
    }
    // A taker that has enough ends the reading early; that still counts as success and returns 0.
    if (!take(line)) break;
  }
  file.Close();
  return 0;
}

}  // namespace

std::string FileFaultWords(int error_number) {
  switch (error_number) {
    case platform::file_error::kNotFound:
      return "it is missing";
    case platform::file_error::kDiskFull:
      return "the disk is full";
    case platform::file_error::kPermission:
      return "permission denied";
    case platform::file_error::kPathNotFound:
      return "its folder is missing";
    case platform::file_error::kBadName:
      return "the name is refused";
    default:
      return "error " + std::to_string(error_number);
  }
}

int ReadLines(std::string_view dos_name, const std::function<bool(const std::string& line)>& take) {
  return ReadLinesTold(dos_name, take, false);
}

int ReadDataFile(std::string_view dos_name, const std::function<bool(const std::string& line)>& take) {
  return ReadLinesTold(dos_name, take, true);
}

void TellDataFileFault(std::string_view dos_name, std::string_view fault) {
  platform::ReportOnStderr(std::string(dos_name) + " " + std::string(fault));
}

void DamagedLines::Note(int line_number) {
  // Only the first call stores its line, so callers must note lines in reading order: 12, 30 and
  // 31 leave a count of 3 and a first line of 12.
  if (count_++ == 0) first_ = line_number;
}

void DamagedLines::Tell(std::string_view dos_name, std::string_view form) const {
  if (count_ == 0) return;
  TellDataFileFault(dos_name, "has " + std::to_string(count_) +
                                  (count_ == 1 ? " damaged line" : " damaged lines") + ", the first line " +
                                  std::to_string(first_) + " (want " + std::string(form) + ")");
}

int WriteLines(platform::StationDir& dir, std::string_view dos_name, const std::vector<std::string>& lines,
               platform::FileMode mode) {
  base::SetCurrentFile(dos_name);
  const std::string scratch_name = ScratchName(dos_name);
  // A file that already ends in ".$$$" would be its own scratch file, and the cleanup would delete
  // what was just written, so it is written directly. Case is ignored, as DOS names differing only
  // in case mean one file.
  if (base::Upper(scratch_name) == base::Upper(dos_name))
    return NotedOnStderr(dos_name, WriteOpened(dir, dos_name, mode, lines, true));
  const ScratchFile scratch(dir, scratch_name);
  // Durable, so that the data is on the disk before the rename; otherwise a power cut could leave
  // the new name on an incomplete file. WriteOpened has also closed the scratch file by then.
  int error = WriteOpened(dir, scratch.name(), mode, lines, true);
  if (error == 0) {
    base::SetCurrentFile(dos_name);
    error = base::Trapped([&] { return dir.ReplaceWith(scratch.name(), dos_name); });
  }
  return NotedOnStderr(dos_name, error);
}

int WriteLines(std::string_view dos_name, const std::vector<std::string>& lines, platform::FileMode mode) {
  if (!host().dir) return NotedOnStderr(dos_name, NoStationDir());
  return WriteLines(*host().dir, dos_name, lines, mode);
}

int WriteLinesInPlace(std::string_view dos_name, const std::vector<std::string>& lines) {
  base::SetCurrentFile(dos_name);
  if (!host().dir) return NotedOnStderr(dos_name, NoStationDir());
  // No scratch file and no flush: the old content is given up at the open, and a failure midway
  // leaves only the lines written so far.
  return NotedOnStderr(dos_name, WriteOpened(*host().dir, dos_name, platform::FileMode::kOutput, lines, false));
}

int AppendLines(std::string_view dos_name, const std::vector<std::string>& lines) {
  base::SetCurrentFile(dos_name);
  if (!host().dir) return NotedOnStderr(dos_name, NoStationDir());
  return NotedOnStderr(dos_name, WriteOpened(*host().dir, dos_name, platform::FileMode::kAppend, lines, false));
}

float ReadNumber(std::string_view field) {
  const double value = base::Val(field);
  // Tested before the clamp, which would let an undefined value through, since every comparison
  // with it is false.
  if (std::isnan(value)) return 0;
  return static_cast<float>(std::clamp(value, -kNumberLimit, kNumberLimit));
}

bool IsNumberText(std::string_view field) {
  field = base::Trim(field);
  // Only one sign is dropped; in "--5" the second one meets the loop and fails the field.
  if (!field.empty() && (field[0] == '-' || field[0] == '+')) field.remove_prefix(1);
  int digits = 0;
  int points = 0;
  for (const char c : field) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  // "-12.5" passes with three digits and one point; "." fails for want of a digit, "1.2.3" for its
  // second point. An empty field is no number.
  return digits > 0 && points <= 1;
}

std::vector<float> ReadNumbers(std::string_view text, std::size_t limit) {
  std::vector<float> numbers;
  std::size_t i = 0;
  while (i < text.size() && numbers.size() < limit) {
    // Runs of separators count as one, so "1,,2" yields two numbers and an empty field leaves no
    // entry to hold its place. A word without digits does yield an entry, 0.
    const std::size_t start = text.find_first_not_of(" ,\t", i);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" ,\t", start), text.size());
    numbers.push_back(ReadNumber(text.substr(start, end - start)));
    i = end;
  }
  return numbers;
}

std::string PrintZones(const std::vector<std::string>& items) {
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Padding is added only before a following item, so the line has no trailing blanks of its
    // own. After "AB" the length 2 gives (0 + 1) * 14 = 14; after 15 characters it gives 28.
    if (i > 0) line.resize((line.size() / kZoneWidth + 1) * kZoneWidth, ' ');
    line += items[i];
  }
  return line;
}

// Str puts a blank where a positive number has no sign, which would end up inside the joined
// fields; 0.5 becomes ".5", as Str writes no leading zero.
std::string Bare(float value) { return std::string(base::Trim(base::Str(value))); }

}  // namespace zolt::base

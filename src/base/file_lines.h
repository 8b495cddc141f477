// What the configuration and backup files share: reading a text file line
// by line and writing one whole through the run-time error handler, the
// number fields of their lines, and the 14-column print zones of a line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace zolt::base {

// Opens a DOS file for reading and hands its lines (each cut to 255
// characters as it is read), in order, to `line`
// until it returns false or the file ends. A failed open goes to the error
// handler (which sets station.error_code: 53 for a missing file) and returns
// its error number; a failed read ends the reading with the lines read so
// far taken. Returns 0 when the file was opened.
int ReadLines(std::string_view dos_name, const std::function<bool(const std::string& line)>& line);

// The station's data files (call prefixes, chart grid, weather-service sites
// and observations) are read as ReadLines reads them; a file that cannot be
// opened or read to its end is also told on standard error, as one line
// naming the file and the fault ("dxcalls.dat was not read: it is missing").
int ReadDataFile(std::string_view dos_name, const std::function<bool(const std::string& line)>& line);

// The reason of a failed file operation in words ("it is missing").
std::string FileFaultWords(int error_number);

// Tells a fault of a data file's content on standard error: the name, a
// blank and the fault ("dxcalls.dat holds more than 450 records: ...").
void TellDataFileFault(std::string_view dos_name, std::string_view fault);

// The damaged lines of a data file, counted as it is read and told as one
// line when the reading is done: how many, the first one, and the form a
// line should have.
class DamagedLines {
 public:
  void Note(int line_number);
  void Tell(std::string_view dos_name, std::string_view form) const;

 private:
  int count_ = 0;
  int first_ = 0;
};

// Writes `lines` as the whole new content of a DOS file. The lines go to a
// scratch file in the same folder first, which is put on the disk and then
// renamed onto the file: a failed write leaves the old file as it was, and
// the data is on the disk only once. Errors go to the error handler with
// the file's name and, as data is lost, to standard error; returns 0 or
// the error number. With kOwnerOutput the scratch file, and so the file, is
// the owner's alone from the start.
int WriteLines(std::string_view dos_name, const std::vector<std::string>& lines,
               platform::FileMode mode = platform::FileMode::kOutput);
// The same in another directory than the station's (the user's state
// folder, where the quit backup goes when the station directory refuses it).
int WriteLines(platform::StationDir& dir, std::string_view dos_name, const std::vector<std::string>& lines,
               platform::FileMode mode = platform::FileMode::kOutput);

// Writes `lines` straight into a DOS file, replacing it (for a file that is
// itself the scratch copy of another). Returns 0 or the error number; a
// failure is noted on standard error too, as for AppendLines.
int WriteLinesInPlace(std::string_view dos_name, const std::vector<std::string>& lines);

// Adds the lines to the end of a DOS file (a new file when there is none),
// so that two writes under one name keep both. Returns 0 or the error number.
int AppendLines(std::string_view dos_name, const std::vector<std::string>& lines);

// The numeric value of a field, finite and within +-1e9, so that no value
// read from a file can overflow a later conversion.
float ReadNumber(std::string_view field);

// True when a field reads as a number and nothing else: blanks around, an
// optional sign, digits with at most one decimal point (the fields of the
// data files, which Val would read as 0 whatever they hold).
bool IsNumberText(std::string_view field);

// The numbers of a text separated by blanks or commas, at most `limit`.
std::vector<float> ReadNumbers(std::string_view text, std::size_t limit);

// Items printed one after the other in 14-column print zones: each item
// starts at the next zone start after the end of the one before (an item
// that fills or passes its zone pushes the next one a zone further).
std::string PrintZones(const std::vector<std::string>& items);

// Number form of a number without its sign blank and trailing blank
// ("38.5", "-76.25"), for fields joined by commas.
std::string Bare(float value);

}  // namespace zolt::base

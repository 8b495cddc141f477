// The configuration file: every station setting in one plain-text file
// "\CFIG63A." + extension (ConfigName), 71 lines in a fixed order, read at
// start-up and written by the SETUP menu's SAVE.
//
// Line forms: a number is written in the number form (sign or blank,
// digits, one trailing blank) and read back with the blanks around it
// skipped; a flag is -1 or 0; records and texts are written without
// trailing blanks. A file with fewer lines sets what it holds and leaves the
// rest of the settings as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolt::files {

// Lines in the file: 60 setting lines and the seven saved map views, then
// the internet feed beside the TNC (its address, passcode and filter), then
// the today's-forms flag. A file of the first 67 lines alone still reads.
constexpr int kConfigLineCount = 71;

// The configuration lines of the present settings, line 1 first.
std::vector<std::string> ConfigLines();

// Takes the settings from configuration lines (line 1 first): the own
// position record gets the present receive stamp in columns 11-16 and
// MyCall its columns 1-9. Lines missing at the end change nothing; numbers
// that make no sense for their setting (a time zone of a day or more, a
// view range not above 0, a Morse speed not above 0) leave it as it was.
// Every character outside printable ASCII becomes a blank, so that no
// control or non-ASCII byte of the file reaches a record.
void ApplyConfigLines(const std::vector<std::string>& lines);
std::string PrintableOnly(std::string_view text);

// True when a configuration's first line starts with a callsign: 3 to 9
// printable characters before the first blank.
bool StartsWithCallsign(std::string_view line);

// Start-up: reads ConfigName. A missing file leaves station.error_code at
// 53 (the caller then asks the first-run questions), and so does a damaged
// one (its first line holds no callsign), after a notice naming it on the
// screen and on standard error; any other failed open is reported by the
// error handler and leaves its number there.
void ReadConfig();

// Writes the settings to ConfigName, makes the present map view the home
// view and returns 0 or the error number (reported by the error handler).
// A file that holds a feed passcode is left readable by its owner alone.
int WriteConfig();

// Keeps the own position record (line 1) in the configuration at once, the
// other lines as last saved; with no sound configuration yet, writes the
// present settings whole. Returns 0 or the error number (reported by the
// error handler).
int WriteOwnPosition();

// Where the configuration file lies: its full path in the station directory.
std::string ConfigFilePath();

// SAVE of the SETUP menu: explains the extension, asks for it ("ZOL" when
// none is given), then writes the configuration under the new name.
void SaveConfig();

// The configuration name for an answer to the extension question: the
// extension of `config_name` (everything after its first ".") replaced by
// the answer without a leading "/", upper case, cut or padded to three
// characters; an empty answer gives "ZOL".
std::string ConfigNameWithExtension(const std::string& config_name, const std::string& answer);

}  // namespace zolt::files

// Saving the station's lists and bringing them back: backups in "BAKS"
// (the map view and every list), track histories of moving stations in
// "HSTS", beacon logs of the ALL list in "LOGS", the replay of a track
// history on the map, and the STREETS.GPS position file for an outside
// street-map program.
//
// Backup lines are a one-letter tag, a comma and the data: c the map view,
// l LatestList records, s outgoing and t incoming message lines, p PositList
// records, a AllList records, r the MailRing oldest first, h the hour labels
// and then each station's hourly counts. Numbers are in the number form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolt::files {

// ---- Backups ----

enum class BackupSave {
  kFileSave,  // FILE-Save: asks the name (a dated "BK" name by default)
  kQuit,      // the quit and a fatal error: "BACKUP.BK", no question
};

// Writes a backup into "BAKS". A name other than "BACKUP.BK" also writes
// the track history and the beacon log. "NONE" cancels; a missing "BAKS"
// cancels FILE-Save (the error handler says so), while the quit backup
// makes the folder rather than lose the lists, and goes to the user's state
// folder (zolt/BACKUP.BK there) when the station directory refuses it
// (full, or not to be written), saying where on the screen and on standard
// error.
void SaveBackup(BackupSave kind);

// The backup the quit writes (registered as the save before a fatal end).
// False when it could be written nowhere (the user has been told).
bool SaveQuitBackup();

// The lines of a backup of the present lists and view, in file order.
std::vector<std::string> BackupLines();

enum class LoadMode { kReplace, kAppend };

// FILE-Load (replace) and FILE-Append: lists "BAKS", asks the name and
// reads the file. Replace is used also when PositList or LatestList is
// empty. A file that cannot be opened leaves the lists as they were.
void LoadBackup(LoadMode mode);

// The lines of one backup file going into the lists. Replace mode empties
// the lists first; a file whose first LatestList line is the own station's
// is the station's own backup, and only then are its messages and traffic
// taken. Loaded own objects come back as other stations' objects.
class BackupReader {
 public:
  explicit BackupReader(bool replace);
  void Take(std::string_view line);
  bool own() const { return own_; }

 private:
  void View(std::string_view data);
  void Latest(std::string_view data);
  void OutMessage(std::string_view data);
  void Traffic(std::string_view data);
  void Posit(std::string_view data);
  void All(std::string_view data);
  void Mail(std::string_view data);
  void Hours(std::string_view data);

  bool replace_;
  bool own_ = false;
  bool all_top_loaded_ = false;  // this load wrote the last ALL entry it keeps
  bool hour_labels_read_ = false;
  int hour_row_ = 0;  // station rows of hourly counts read so far
};

// The file name for an answer to the reload question: "" for no answer,
// "BACKUP.BK" for "B", "FREQ" + digits (VHF, fewer than 5 digits) or "HF" +
// digits (HF, fewer than 7), ".BK" added to a name without an extension.
std::string BackupLoadName(std::string_view answer, bool hf_band);

// The file name for an answer to the save question: the answer (upper case)
// or, when empty, `default_name`; ".BK" added to a name without an
// extension.
std::string BackupSaveName(std::string_view answer, std::string_view default_name);

// ---- Track histories, beacon logs, STREETS output ----

// Writes TrackBuffer to "HSTS\TKddhhmm.HST" when LogOn is set or `force`,
// then restarts TrackBuffer from the present PositList (also when nothing
// was written). Nothing at all while the buffer is empty.
void WriteTrackHistory(bool force);

// Writes AllList to "LOGS\BLddhhmm.LOG" ("DX..." in DX mode) when LogOn is
// set or `force`, and remembers the entry it ends with so that a later
// overflow of the ALL list asks for the next log only when needed.
void WriteBeaconLog(bool force);

// Whether an ALL list about to drop its entry 1 should ask for a beacon
// log: nothing was logged yet, or entry 1 or 2 is the record remembered at
// the last log.
bool BeaconLogDue();

// The lines of STREETS.GPS: for each PositList record 0..49 with a
// position, latitude and east-positive longitude in print zones, then the
// symbol and the callsign.
std::vector<std::string> StreetsLines();

// Writes "temp.pos" and copies it onto "STREETS.GPS".
void WriteStreets();

// The files' part in a station update: the STREETS output written again
// while it is on (the auxiliary port's read time restarting with it).
void WriteStreetsWhenOn();
// The beacon log keeps what is about to scroll away from a full ALL list:
// asked for when BeaconLogDue.
void RequestBeaconLogWhenDue();

// ---- Replay ----

enum class ReplaySource { kFile, kMemory };

// Draws a track history (a file from "HSTS", or TrackBuffer) back onto the
// map record by record, for all stations or one callsign, with keys for
// speed, pause, labels, zoom and quit.
void ReplayTracks(ReplaySource source);

}  // namespace zolt::files

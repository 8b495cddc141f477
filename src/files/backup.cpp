// Backups, track histories, beacon logs, the replay and the STREETS output;
// see backup.h.
//
// Design: the file forms are plain functions of the state (BackupLines,
// StreetsLines) and a reader fed one line at a time (BackupReader), so that
// they can be tested and fuzzed without the screens and questions around
// them. Every table index taken from a file is held inside its table.
#include "files/backup.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/errors.h"
#include "base/file_lines.h"
#include "base/number.h"
#include "base/periodic.h"
#include "base/state.h"
#include "base/tables.h"
#include "base/time_of_day.h"
#include "files/folder_bounds.h"
#include "link/serial_link.h"
#include "map/map_files.h"
#include "map/plot.h"
#include "map/projection.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::files {
namespace {

using base::CountWithin;
using base::Index;
using base::Now;
using base::State;
using base::station;
using platform::host;
using namespace platform::colour;

constexpr std::string_view kQuitBackup = "BACKUP.BK";
constexpr std::string_view kBackupFolder = "BAKS";
constexpr std::string_view kHistoryFolder = "HSTS";
constexpr std::string_view kLogFolder = "LOGS";
constexpr int kEndMark = 990;  // an hourly number of 990 or more ends its line
constexpr int kHourNumbersRead = 25;
constexpr int kHourColumnsKept = 22;
constexpr int kAllKept = 48;  // ALL entries a backup fills at most
constexpr int kOutMsgKept = 8;
constexpr int kTrafficKept = 22;
constexpr int kStreetsLast = 49;  // PositList records 0..49 go to STREETS.GPS
constexpr float kNewMessageInterval_s = 8;
constexpr float kNewObjectInterval_s = 8;
constexpr std::size_t kMaxReplayRecords = 100000;



using platform::PrintInRow;

void Present() {
  if (host().driver) host().driver->Present();
}

void Beep() {
  if (!base::On(station.quiet_on) && host().speaker) host().speaker->Beep();
}

// The present stamp's DDHHMM, for dated file names.
std::string Ddhhmm() {
  base::MakeStamps();
  return station.stamp_recv.substr(0, 6);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The name with `extension` added when it has no "." from the 1-based
// position `from` on.
std::string WithExtension(std::string name, std::size_t from, std::string_view extension) {
  if (name.find('.', from - 1) == std::string::npos) name += extension;
  return name;
}

// The entry a loaded record goes to: the next one while the list has room,
// else the scratch entry above the last live one (not counted).
int NextEntry(float& count, int capacity) {
  const int next = CountWithin(count, capacity) + 1;
  if (next > capacity) return capacity + 1;
  count = static_cast<float>(next);
  return next;
}

int16_t HourCount(float value) { return static_cast<int16_t>(std::clamp(value, 0.0f, 32767.0f)); }

// A notice of a file written: after the text already on the prompt row
// (a backup's name), or on its own on the bottom row.
void FileNotice(std::string_view text, bool continue_line) {
  if (!continue_line) {
    PrintInRow(station.bottom_row, 1, std::string(platform::Ega::kColumns, ' '));
    host().ega.Locate(station.bottom_row, 1);
  }
  host().ega.Print(text);
  Present();
}

void ClearPromptRow() {
  const int row = ui::PromptRow();
  PrintInRow(row, 1, std::string(platform::Ega::kColumns, ' '));
  ui::FrameRow(row, station.text_background);
}

// The names of a folder's files, five to a row from `first_row` on.
void ShowFolderListing(std::string_view folder, int first_row) {
  int error = 0;
  if (!host().dir) return;
  const std::vector<std::string> names = host().dir->List(folder, "*.*", error);
  if (error != 0) {
    base::SetCurrentFile(folder);
    base::HandleError(error);
    return;
  }
  constexpr int kPerRow = 5, kWidth = 16;
  const int last_row = station.bottom_row - 3;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int row = first_row + static_cast<int>(i) / kPerRow;
    if (row > last_row) break;
    PrintInRow(row, 1 + static_cast<int>(i % kPerRow) * kWidth, base::Fit(names[i], kWidth - 1));
  }
}

// A question on the prompt row in a light cyan frame.
std::string AskFramed(std::string_view question) {
  ui::PromptBox();
  auto& ega = host().ega;
  ega.Print(question);
  ui::FrameRow(ui::PromptRow(), kLightCyan);
  return ui::ReadAnswer(std::max(1, platform::Ega::kColumns - ega.cursor_column()));
}

// ---- Track history and beacon log ----

void RestartTrackBuffer() {
  State& s = station;
  const int count = CountWithin(s.posit_count, base::kPositCapacity);
  for (int i = 1; i <= count; ++i) s.track_buffer[i] = s.posit_list[i];
  s.track_index = static_cast<float>(count);
}

void WriteTrackHistoryNoted(bool force, bool continue_line) {
  State& s = station;
  const int last = CountWithin(s.track_index, base::kTrackCapacity - 1);
  if (last < 1) return;
  if (base::On(s.log_on) || force) {
    const std::string name = "TK" + Ddhhmm() + ".HST";
    FileNotice(" | TRACK-HISTORY=" + name, continue_line);
    std::vector<std::string> lines;
    for (int i = 1; i <= last; ++i) lines.emplace_back(s.track_buffer[i].Trimmed());
    base::AppendLines(map::ResolveMapName(name, kHistoryFolder), lines);
    KeepFolderWithin(kHistoryFolder, "*.HST", s.history_bound);
  }
  RestartTrackBuffer();
  Beep();
}

void WriteBeaconLogNoted(bool force, bool continue_line) {
  State& s = station;
  const int count = CountWithin(s.all_count, base::kAllCapacity);
  if (count < 1) return;
  if (!base::On(s.log_on) && !force) return;
  const std::string name = std::string(base::On(s.dx_mode) ? "DX" : "BL") + Ddhhmm() + ".LOG";
  FileNotice(" | BEACON-LOG=" + name, continue_line);
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.emplace_back(s.all_list[i].Trimmed());
  if (base::AppendLines(map::ResolveMapName(name, kLogFolder), lines) == 0) {
    s.last_logged_record = s.all_list[count - 1];
    s.beacon_logged = base::kTrue;
  }
  KeepFolderWithin(kLogFolder, "*.LOG", s.log_bound);
  Beep();
}

// ---- The quit backup ----

// A notice that the quit backup went elsewhere or nowhere: on the bottom
// row and on standard error, as nobody may be watching the screen.
void QuitBackupNotice(const std::string& text) {
  ui::BoxedNotice(station.bottom_row, kLightRed, base::Fit(text, platform::Ega::kColumns));
  platform::ReportOnStderr(text);
}

// At the quit nobody is left to mend a full disk or a folder that may not
// be written: when the station directory refuses the backup, it goes to
// the user's state folder, and when that fails too, the user is told that
// the lists are lost.
// Returns whether the backup was written somewhere.
bool SaveQuitBackupLines(const std::string& path) {
  const std::vector<std::string> lines = BackupLines();
  if (!host().dir->Exists(kBackupFolder)) host().dir->MakeDir(kBackupFolder);
  if (base::WriteLines(path, lines) == 0) return true;
  const std::filesystem::path folder = platform::UserStateFolder();
  if (!folder.empty()) {
    platform::StationDir fallback(folder);
    if (base::WriteLines(fallback, kQuitBackup, lines) == 0) {
      QuitBackupNotice("the backup could not be written in the station directory; it was written to " +
                       (folder / std::string(kQuitBackup)).string());
      return true;
    }
  }
  QuitBackupNotice("the backup could not be written anywhere: the lists of this session are lost");
  return false;
}

// ---- Replay ----

class Replay {
 public:
  explicit Replay(std::string filter) : filter_(std::move(filter)) {}
  // Plays the records; returns when they are done or Q was pressed.
  void Play(const std::vector<base::Record80>& records);

 private:
  void ShowBanners();
  // False when Q ends the replay.
  bool WaitWhilePaused();
  bool Step(const base::Record80& record);
  bool ApplyKey(const platform::Key& key);

  std::string filter_;
  float delay_s_ = 0.4f;
  bool paused_ = false;
};

void Replay::ShowBanners() {
  const std::string title = " **** REPLAYING TRACKS *** ";
  PrintInRow(1, 51, title);
  ui::FrameRow(1, kLightCyan, 399, 400 + static_cast<int>(title.size()) * 8);
  ui::BoxedNotice(ui::PromptRow(), kYellow,
                   " REPLAY COMMANDS: PgUp/Dn, HOME, Calls, Grid, Slow, Fast, Pause, Quit ");
  Present();
}

bool Replay::WaitWhilePaused() {
  while (paused_ && !host().quit_requested) {
    PrintInRow(1, 51, " PAUSE!  Hit (P) to continue ");
    Present();
    const platform::Key key = host().keyboard.Read();
    if (key.empty()) {
      host().driver->Idle(0.25);
    } else if (!ApplyKey(key)) {
      return false;
    }
  }
  return !host().quit_requested;
}

// The paging keys zoom about the cursor, as on the map.
float ZoomFactor(int scan_code) {
  switch (scan_code) {
    case platform::scan::kPgUp:
      return 2;
    case platform::scan::kPgDn:
      return 0.5f;
    case platform::scan::kCtrlPgUp:
      return 8;
    case platform::scan::kCtrlPgDn:
      return 0.125f;
    case platform::scan::kHome:
      return 1;
    default:
      return 0;
  }
}

bool Replay::ApplyKey(const platform::Key& key) {
  State& s = station;
  if (platform::IsExtended(key)) {
    if (const float factor = ZoomFactor(static_cast<unsigned char>(key[1])); factor > 0) {
      map::ZoomAndRecentre(factor);
      ShowBanners();
    }
    return true;
  }
  const std::string letter = base::Upper(key);
  if (letter == "Q") return false;
  if (letter == "C") s.feature_calls = base::Flag(!base::On(s.feature_calls));
  if (letter == "F") delay_s_ = 0.1f;
  if (letter == "S") delay_s_ = 0.4f;
  if (letter == "P") paused_ = !paused_;
  if (letter == " ") {
    map::ChooseMap();
    ShowBanners();
  }
  return true;
}

bool Replay::Step(const base::Record80& record) {
  State& s = station;
  if (!StartsWith(record.view(), filter_)) return true;
  PrintInRow(s.bottom_row, 1, record.view().substr(0, 79));
  const float latitude = base::RecordLatitude(record);
  const float longitude = base::RecordLongitude(record);
  if (filter_.size() > 1 && map::IsOffScreen(latitude, longitude)) {
    s.view_lat = latitude;
    s.view_long = longitude;
    map::ChooseMap();
    ShowBanners();
  }
  map::PlotStation(false, record, 0, s.filter_symbol);
  Present();
  const platform::Key key = host().keyboard.Read();
  if (!key.empty()) {
    s.cursor_lat = latitude;
    s.cursor_long = longitude;
    if (!ApplyKey(key)) return false;
  }
  link::Pause(delay_s_);
  return true;
}

void Replay::Play(const std::vector<base::Record80>& records) {
  ShowBanners();
  for (const base::Record80& record : records) {
    if (!WaitWhilePaused() || !Step(record) || host().quit_requested) return;
  }
}

void ShowReplayHelp() {
  auto& ega = host().ega;
  ega.Cls();
  station.screen_name = "OTHR";
  int row = 1;
  for (const char* line : {"Track history files are automatically saved when ever a system save (ctrl-S)",
                           "is performed, or periodically whenever 100 position reports have been logged.",
                           "Track history files are named TKddhhmm.HST where ddhhmm is the day, hour and",
                           "minute that the file was saved. If several files result from one event, they",
                           "can be concatenated together using any editor and renamed for easy recall.", "",
                           "The following TRACK HISTORY files are in this directory:"})
    PrintInRow(row++, 1, line);
  ShowFolderListing(kHistoryFolder, row + 1);
  Present();
}

// The records of a track history file; false when it could not be read.
bool ReadHistoryFile(std::vector<base::Record80>& records) {
  ShowReplayHelp();
  const std::string answer = base::Upper(base::Trim(ui::Ask("Enter Filename desired")));
  if (host().quit_requested || answer.empty()) return false;
  const std::string name = WithExtension(answer, 2, ".HST");
  const int error = base::ReadLines(std::string(kHistoryFolder) + "\\" + name, [&](const std::string& line) {
    records.emplace_back(line);
    return records.size() < kMaxReplayRecords;
  });
  if (error != 0) {
    ui::PromptBox();
    host().ega.Print("FILE ERROR!");
    Present();
    return false;
  }
  return true;
}

}  // namespace

// ---- Backups ----

std::vector<std::string> BackupLines() {
  const State& s = station;
  std::vector<std::string> out;
  out.push_back("c," + base::NumForm(s.view_lat) + "," + base::NumForm(s.view_long) + "," +
                base::NumForm(s.view_range));
  const int latest = CountWithin(s.latest_count, base::kLatestCapacity);
  for (int i = 0; i <= latest; ++i) out.push_back("l," + std::string(s.latest_list[i].Trimmed()));
  for (int i = 1; i <= CountWithin(s.out_msg_count, base::kOutMsgBound); ++i)
    out.push_back("s," + s.out_msg_lines[i]);
  for (int i = 1; i <= CountWithin(s.traffic_count, base::kTrafficBound); ++i)
    out.push_back("t," + s.traffic_lines[i]);
  for (int i = 1; i <= CountWithin(s.posit_count, base::kPositCapacity); ++i)
    out.push_back("p," + std::string(s.posit_list[i].Trimmed()));
  for (int i = 1; i <= CountWithin(s.all_count, base::kAllCapacity); ++i)
    out.push_back("a," + std::string(s.all_list[i].Trimmed()));
  // The ring oldest first: from the slot after the newest, round to it.
  const int newest = CountWithin(s.mail_ring_index, base::kMailRingSlots);
  for (int k = 1; k <= base::kMailRingSlots; ++k) {
    const int slot = (newest + k - 1) % base::kMailRingSlots + 1;
    out.push_back("r," + std::string(s.mail_ring[slot].Trimmed()));
  }
  const int hours = CountWithin(s.hour_index, base::kHourColumns - 1);
  const auto hour_line = [&](std::string_view label, int row) {
    std::string line = "h," + std::string(label) + ",";
    for (int c = 1; c <= hours; ++c) line += base::NumForm(s.heard_counts[c][row]);
    return line + ", 999";
  };
  out.push_back(hour_line("TIME      ", 0));
  for (int n = 1; n <= latest; ++n) out.push_back(hour_line(s.latest_list[n].Get(1, 10), n));
  return out;
}

BackupReader::BackupReader(bool replace) : replace_(replace) {
  if (!replace_) return;
  State& s = station;
  for (int i = 1; i <= CountWithin(s.latest_count, base::kStationBound); ++i) s.header_list[i].Blank();
  base::ClearLists();
  s.traffic_count = 0;
  s.out_msg_count = 0;
  s.hooked_index = -1;
}

void BackupReader::Take(std::string_view line) {
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return;
  const std::string_view tag = base::Trim(line.substr(0, comma));
  const std::string_view data = line.substr(comma + 1);
  if (tag == "c")
    View(data);
  else if (tag == "l")
    Latest(data);
  else if (tag == "s")
    OutMessage(data);
  else if (tag == "t")
    Traffic(data);
  else if (tag == "p")
    Posit(data);
  else if (tag == "a")
    All(data);
  else if (tag == "r")
    Mail(data);
  else if (tag == "h")
    Hours(data);
}

void BackupReader::View(std::string_view data) {
  const std::vector<float> numbers = base::ReadNumbers(data, 3);
  if (numbers.size() < 3 || !(numbers[2] > 0)) return;
  station.view_lat = numbers[0];
  station.view_long = numbers[1];
  station.view_range = numbers[2];
}

void BackupReader::Latest(std::string_view data) {
  State& s = station;
  const base::Record120 record(data);
  const int n = NextEntry(s.latest_count, base::kLatestCapacity);
  if (replace_ && n == 1 && record.Get(1, 9) == s.latest_list[0].Get(1, 9)) {
    own_ = true;
    s.latest_count = 0;
    return;
  }
  s.latest_list[n] = record;
  // A loaded station has no header and no counts of its own yet; in DX mode
  // the headers hold the DX mail and stay.
  if (!base::On(s.dx_mode)) s.header_list[n].Blank();
  for (auto& column : s.heard_counts) column[n] = 0;
}

void BackupReader::OutMessage(std::string_view data) {
  State& s = station;
  if (!replace_ || !own_ || CountWithin(s.out_msg_count, base::kOutMsgBound) >= kOutMsgKept) return;
  const int n = CountWithin(s.out_msg_count, base::kOutMsgBound) + 1;
  s.out_msg_count = static_cast<float>(n);
  s.out_msg_lines[n] = std::string(data);
  // The line starts its repeats again from the first interval.
  s.msg_interval[n] = kNewMessageInterval_s;
  s.msg_next_xmit[n] = Now() + kNewMessageInterval_s;
}

void BackupReader::Traffic(std::string_view data) {
  State& s = station;
  if (!replace_ || !own_ || CountWithin(s.traffic_count, base::kTrafficBound) >= kTrafficKept) return;
  const int n = CountWithin(s.traffic_count, base::kTrafficBound) + 1;
  s.traffic_count = static_cast<float>(n);
  s.traffic_lines[n] = std::string(data);
  s.traffic_stamps[n] = 0;
}

void BackupReader::Posit(std::string_view data) {
  State& s = station;
  base::Record80 record(data);
  // Objects of the station that saved the file are other stations' objects
  // now: they are shown, never transmitted from here.
  if (record.At(18) == '+') record.SetAt(18, '*');
  if (record.At(18) == '_') record.SetAt(18, '-');
  const int n = NextEntry(s.posit_count, base::kPositCapacity);
  s.posit_list[n] = record;
  s.special_mark[n] = 0;
  s.next_xmit[n] = 0;
  s.xmit_interval[n] = kNewObjectInterval_s;
}

void BackupReader::All(std::string_view data) {
  State& s = station;
  const int count = CountWithin(s.all_count, base::kAllCapacity);
  int n = 0;
  if (count < kAllKept) {
    n = count + 1;
    s.all_count = static_cast<float>(n);
    all_top_loaded_ = n == kAllKept;
  } else if (count == kAllKept && all_top_loaded_) {
    n = kAllKept;  // later records take the last place this load fills
  } else {
    return;  // an ALL list already longer keeps its own entries
  }
  s.all_list[n].Assign(data);
}

void BackupReader::Mail(std::string_view data) {
  State& s = station;
  // The lists were emptied for a replacing load, so a blank slot of the
  // file says nothing.
  if (!replace_ || base::RTrim(data).empty()) return;
  const int slot = CountWithin(s.mail_ring_index, base::kMailRingSlots);
  if (slot >= base::kMailRingSlots) return;
  s.mail_ring_index = static_cast<float>(slot + 1);
  s.mail_ring[slot + 1].Assign(data);
}

void BackupReader::Hours(std::string_view data) {
  if (!replace_) return;
  State& s = station;
  std::string_view label;
  std::string_view numbers;
  if (data.size() > 10 && data[10] == ',') {
    label = data.substr(0, 10);
    numbers = data.substr(11);
  } else {
    const std::size_t comma = data.find(',');
    if (comma == std::string_view::npos) return;
    label = data.substr(0, comma);
    numbers = data.substr(comma + 1);
  }
  const std::vector<float> values = base::ReadNumbers(numbers, kHourNumbersRead);
  int taken = 0;
  while (taken < static_cast<int>(values.size()) && values[taken] < kEndMark) ++taken;
  taken = std::min(taken, kHourColumnsKept);

  if (!hour_labels_read_ && base::Trim(label) == "TIME") {
    hour_labels_read_ = true;
    s.hour_index = static_cast<float>(taken);
    for (int c = 1; c <= taken; ++c) s.heard_counts[c][0] = HourCount(values[c - 1]);
    return;
  }
  // Rows go in LatestList order; a file whose own station took entry 1 (the
  // backup of another station) has its rows one place on, found by name.
  ++hour_row_;
  const std::string key = base::Fit(label, 10);
  const int latest = CountWithin(s.latest_count, base::kLatestCapacity);
  int row = -1;
  if (hour_row_ <= latest && s.latest_list[hour_row_].Get(1, 10) == key) {
    row = hour_row_;
  } else {
    for (int n = 1; n <= latest && row < 0; ++n)
      if (s.latest_list[n].Get(1, 10) == key) row = n;
  }
  if (row < 1) return;
  const int columns = std::min(taken, CountWithin(s.hour_index, kHourColumnsKept));
  for (int c = 1; c <= columns; ++c) s.heard_counts[c][row] = HourCount(values[c - 1]);
}

std::string BackupLoadName(std::string_view answer, bool hf_band) {
  std::string name = base::Upper(base::Trim(answer));
  if (name.empty()) return "";
  if (name == "B") return std::string(kQuitBackup);
  if (IsDigits(name)) {
    if (!hf_band && name.size() < 5) name = "FREQ" + name;
    if (hf_band && name.size() < 7) name = "HF" + name;
  }
  return WithExtension(name, 2, ".BK");
}

std::string BackupSaveName(std::string_view answer, std::string_view default_name) {
  std::string name = base::Upper(base::Trim(answer));
  if (name.empty()) name = std::string(default_name);
  return WithExtension(name, 3, ".BK");
}

void ShowSavingNotice(std::string_view name) {
  ui::PromptBox();
  host().ega.Print("SAVING BACKUP=" + std::string(name));
  Present();
}

void SaveBackup(BackupSave kind) {
  if (kind == BackupSave::kQuit) {
    SaveQuitBackup();
    return;
  }
  State& s = station;
  const std::string offered = s.last_freq_file.empty() ? "BK" + Ddhhmm() + ".BK" : s.last_freq_file;
  ui::BoxedNotice(s.bottom_row - 1, kLightCyan,
                   "Consider using the format FREQxxxx or HFxxxxx for saving stations on this freq");
  const std::string answer = AskFramed("Enter NONE or filename if other than (" + offered + ")");
  if (host().quit_requested) return;
  const std::string name = BackupSaveName(answer, offered);
  if (name != "NONE.BK") ShowSavingNotice(name);
  const std::string path = map::ResolveMapName(name, kBackupFolder);
  if (base::Upper(path) == "BAKS\\NONE.BK") return;
  if (base::WriteLines(path, BackupLines()) != 0) return;
  if (name != kQuitBackup) {
    WriteTrackHistoryNoted(true, true);
    WriteBeaconLogNoted(true, true);
  }
}

bool SaveQuitBackup() {
  if (!host().dir) return true;
  ShowSavingNotice(kQuitBackup);
  return SaveQuitBackupLines(map::ResolveMapName(kQuitBackup, kBackupFolder));
}

void LoadBackup(LoadMode mode) {
  State& s = station;
  auto& ega = host().ega;
  ega.Cls();
  s.screen_name = "OTHR";
  PrintInRow(1, 1, "The following backup files are available.  Typically you save files for special");
  PrintInRow(2, 1, "events and for each frequency you monitor.  To facilitate reloading frequency ");
  PrintInRow(3, 1, "files, you only need to type the numeric digits (for the band you are on).");
  ShowFolderListing(kBackupFolder, 5);
  Present();
  const std::string answer = ui::Ask("Enter file for reload (B for BACKUP or CR for none):");
  if (host().quit_requested) return;
  const std::string name = BackupLoadName(answer, base::On(s.hf_band));
  if (name.empty()) {
    ui::PromptBox();
    ega.Print("load aborted... ");
    Present();
    return;
  }
  if (StartsWith(name, "FREQ") || StartsWith(name, "HF")) s.last_freq_file = name;
  const std::string path = std::string(kBackupFolder) + "\\" + name;
  const bool replace = mode == LoadMode::kReplace || Index(s.posit_count) == 0 || Index(s.latest_count) == 0;
  // The lists change only once the file is open.
  std::optional<BackupReader> reader;
  const int error = base::ReadLines(path, [&](const std::string& line) {
    if (!reader) reader.emplace(replace);
    reader->Take(line);
    return true;
  });
  if (error != 0) return;
  if (!reader) reader.emplace(replace);
  if (base::Upper(path) != "BAKS\\BACKUP.BK") {
    s.fade_on = 0;
    s.fade_off_time = Now();
  }
}

// ---- Track histories, beacon logs, STREETS output ----

void WriteTrackHistory(bool force) { WriteTrackHistoryNoted(force, false); }

void WriteBeaconLog(bool force) { WriteBeaconLogNoted(force, false); }

void WriteStreetsWhenOn() {
  auto& s = station;
  if (base::On(s.streets_on)) {
    WriteStreets();
    s.aux_last_read = platform::host().clock->SecondsSinceMidnight();
  }
}

void RequestBeaconLogWhenDue() {
  // The beacon log keeps what is about to scroll away: asked for when
  // nothing was logged yet or the last log's record is about to go.
  if (BeaconLogDue()) station.log_request = base::kTrue;
}

bool BeaconLogDue() {
  const State& s = station;
  return !base::On(s.beacon_logged) || s.all_list[1] == s.last_logged_record ||
         s.all_list[2] == s.last_logged_record;
}

std::vector<std::string> StreetsLines() {
  const State& s = station;
  std::vector<std::string> out;
  const int last = std::min(CountWithin(s.posit_count, base::kPositCapacity), kStreetsLast);
  for (int i = 0; i <= last; ++i) {
    const base::Record80& record = s.posit_list[i];
    const float latitude = base::RecordLatitude(record);
    const float longitude = base::RecordLongitude(record);
    if (latitude == 0 || longitude == 0) continue;
    out.push_back(
        base::PrintZones({base::NumForm(latitude), base::NumForm(-longitude),
                    " Type" + std::string(1, record.At(44)) + " " + std::string(record.Get(1, 8))}));
  }
  return out;
}

void WriteStreets() {
  PrintInRow(1, 18, " *** outputing STREETS.GPS *** ");
  Present();
  if (base::WriteLinesInPlace("temp.pos", StreetsLines()) != 0) return;
  base::SetCurrentFile("STREETS.GPS");
  base::Trapped([] { return host().dir->Copy("temp.pos", "STREETS.GPS"); });
}

// ---- Replay ----

void ReplayTracks(ReplaySource source) {
  State& s = station;
  std::vector<base::Record80> records;
  if (source == ReplaySource::kFile) {
    if (!ReadHistoryFile(records)) return;
  } else {
    const int last = CountWithin(s.track_index, base::kTrackCapacity - 1);
    records.assign(s.track_buffer.begin() + 1, s.track_buffer.begin() + 1 + last);
  }
  const std::string filter =
      base::Upper(base::Trim(ui::Ask("Enter one callsign to AUTOTRACK, or hit ENTER to see all")));
  if (host().quit_requested) return;
  if (s.screen_name != "MAP") {
    map::ChooseMap();
  } else {
    ClearPromptRow();
  }
  Replay(filter).Play(records);
  ClearPromptRow();
  map::CursorToCentre();
  base::RunPeriodicTasks();
}

}  // namespace zolt::files

// Backups: the line forms, a save loaded back as the same tables, the
// reload names, own and other stations' files, the bounds a file cannot
// pass, and the folders a save needs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/file_lines.h"
#include "base/number.h"
#include "base/state.h"
#include "base/tables.h"
#include "core/dump.h"
#include "files/backup.h"
#include "files/config_file.h"
#include "files_fixture.h"

namespace zolt::files::testing {
namespace {

using base::station;

// The callsign fills a 10-column field and the stamp starts at column 11. SetUp puts this text in
// entry 0 of LatestList; a loaded file whose first l line carries it counts as the station's own,
// which lets its s and t lines in.
constexpr const char* kOwnBeacon = "N0ZLT     221405 @221405/ZOLT 6.5 on line.";

// Call(7) gives K7S007 and Call(60) gives K0S060: six characters for n up to 999, and distinct
// because the last three digits are n itself. The tests can therefore compare columns 1 to 6 of a
// record.
std::string Call(int n) { return "K" + std::to_string(n % 10) + "S" + base::ZeroPad(n, 3); }

// The 10-column callsign and the 7-column stamp put `kind` at column 18, where the object test
// reads it back. Six asterisks and a slash then bring the latitude to column 26.
std::string PositRecord(const std::string& call, char kind = '!') {
  return base::Fit(call, 10) + "221405 " + kind + "******/3858.40N/07629.80W-Comment of " + call;
}

// Works on the global station, where entry 0 of PositList and LatestList is the own station and
// heard stations count from 1. A count of 0 therefore means no heard station, though entry 0 is
// filled.
class Backup : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    station.posit_list[0].Assign("N0ZLT     221405 @221405/3858.70N/07629.50W-Own");
    station.latest_list[0].Assign(kOwnBeacon);
    station.my_call = "N0ZLT    ";
  }

  // Adds a heard station to PositList and LatestList as reception would,
  // with `counts` packets in each hour column 1..HourIndex.
  static void Hear(const std::string& call, int counts) {
    auto& s = station;
    // The counts are kept as floats, so they are cast before they serve as an index. The new entry
    // goes at count + 1 because slot 0 is taken by the own station.
    const int p = static_cast<int>(s.posit_count) + 1;
    s.posit_count = static_cast<float>(p);
    s.posit_list[p].Assign(PositRecord(call));
    s.xmit_interval[p] = 8;
    const int l = static_cast<int>(s.latest_count) + 1;
    s.latest_count = static_cast<float>(l);
    s.latest_list[l].Assign(base::Fit(call, 10) + "221405 !3858.40N/07629.80W-Comment of " + call);
    for (int c = 1; c <= static_cast<int>(s.hour_index); ++c)
      s.heard_counts[c][l] = static_cast<int16_t>(counts + c);
  }

  // A station with something in every list the backup holds.
  static void FillLists() {
    auto& s = station;
    s.view_lat = 38.5f;
    s.view_long = 76.25f;
    s.view_range = 16;
    // Must come before the Hear calls, whose loop runs to HourIndex: with three columns, station n
    // gets the counts n+1, n+2 and n+3. Row 0 of HeardCounts holds the hours themselves, here 14,
    // 15 and 16.
    s.hour_index = 3;
    s.heard_counts[1][0] = 14;
    s.heard_counts[2][0] = 15;
    s.heard_counts[3][0] = 16;
    for (int n = 1; n <= 5; ++n) Hear(Call(n), n);
    for (int n = 1; n <= 6; ++n) {
      s.all_count = static_cast<float>(n);
      s.all_list[n].Assign(base::Fit(Call(n), 10) + "221405 Beacon text, number " + std::to_string(n));
    }
    // Messages and traffic are the lists by which the tests tell an own file from another
    // station's, so both must hold something here.
    s.out_msg_count = 2;
    for (int n = 1; n <= 2; ++n) {
      s.out_msg_lines[n] = "K1S001   :Hello, there {" + std::to_string(n);
      s.msg_interval[n] = 8;
      s.msg_next_xmit[n] = Now() + 8;
    }
    s.traffic_count = 1;
    s.traffic_lines[1] = "K2S002>N0ZLT:Received line";
    s.mail_ring_index = 3;
    for (int n = 1; n <= 3; ++n) s.mail_ring[n].Assign("S001>S002 Mail line " + std::to_string(n));
  }

  static float Now() { return host().clock->SecondsSinceMidnight(); }

  // One reader takes the whole sequence, because a line's effect depends on those before it: the
  // first l line settles whose file it is, and the h lines find their rows by the l entries
  // already loaded.
  static void LoadLines(const std::vector<std::string>& lines, bool replace) {
    BackupReader reader(replace);
    for (const std::string& line : lines) reader.Take(line);
  }

  // The dump without the raw headers, which a backup does not hold, and
  // the error code.
  static std::string TablesDump() {
    std::istringstream in(core::DumpText());
    std::string out;
    // rfind from position 0 can match only at the start of a line, so a record that merely
    // contains one of these names stays in the dump.
    for (std::string line; std::getline(in, line);)
      if (line.rfind("HeaderList[", 0) != 0 && line.rfind("ErrorCode=", 0) != 0) out += line + "\n";
    return out;
  }

  // Loads BAKS\<file> by the FILE menu's question.
  static void LoadByAnswer(const std::string& answer, LoadMode mode) {
    // The keys are typed before the call because LoadBackup asks its question and takes the answer
    // before it returns. The carriage return ends the answer.
    Type(answer + "\r");
    LoadBackup(mode);
  }
};

// A number has a blank or a minus sign in front and a blank behind, so 76.25 is written " 76.25 "
// and -2.125 is "-2.125 ", with the separating commas outside those blanks.
TEST_F(Backup, ViewLineIsInTheNumberForm) {
  station.view_lat = 38.5f;
  station.view_long = 76.25f;
  station.view_range = 16;
  EXPECT_EQ(BackupLines().front(), "c, 38.5 , 76.25 , 16 ");
  station.view_long = -2.125f;
  EXPECT_EQ(BackupLines().front(), "c, 38.5 ,-2.125 , 16 ");
}

TEST_F(Backup, HourLinesEndWithTheEndMark) {
  FillLists();
  const std::vector<std::string> lines = BackupLines();
  // The tag is followed by a name padded to 10 columns. Neighbouring numbers stand two blanks
  // apart, since each brings its own blank on both sides; 999 closes the row.
  const auto time_line = std::find(lines.begin(), lines.end(), "h,TIME      , 14  15  16 , 999");
  ASSERT_NE(time_line, lines.end());
  ASSERT_EQ(lines.end() - time_line, 6);  // then one line per LatestList entry
  EXPECT_EQ(*(time_line + 1), "h,K1S001    , 2  3  4 , 999");
}

// Fifty lines in all. There are six l lines for five heard stations because the own beacon in
// entry 0 is written too, while PositList gives five p lines without its entry 0. The 23 r lines
// are the whole ring, blank slots included. The l lines must precede the s, t and h lines, which
// depend on them when read.
TEST_F(Backup, LinesComeInTheirTableOrder) {
  FillLists();
  std::string tags;
  for (const std::string& line : BackupLines()) tags += line.substr(0, 1);
  EXPECT_EQ(tags, "c" + std::string(6, 'l') + "ss" + "t" + std::string(5, 'p') + std::string(6, 'a') +
                      std::string(23, 'r') + std::string(6, 'h'));
}

// With slot 5 the newest, writing starts at slot 6, the oldest. Slots 6 to 23 make 18 lines, so
// slot 23 is ring[17] and the wrap to slot 1 falls at ring[18].
TEST_F(Backup, MailRingIsWrittenOldestFirst) {
  for (int n = 1; n <= 23; ++n) station.mail_ring[n].Assign("slot " + std::to_string(n));
  station.mail_ring_index = 5;  // slot 5 is the newest
  std::vector<std::string> ring;
  for (const std::string& line : BackupLines())
    if (line[0] == 'r') ring.push_back(line);
  ASSERT_EQ(ring.size(), 23u);
  EXPECT_EQ(ring.front(), "r,slot 6");
  EXPECT_EQ(ring[17], "r,slot 23");
  EXPECT_EQ(ring[18], "r,slot 1");
  EXPECT_EQ(ring.back(), "r,slot 5");
}

TEST_F(Backup, SavedAndLoadedBackGivesTheSameTables) {
  FillLists();
  // Taken before the save, so that a save which itself disturbed a table would also fail the
  // comparison.
  const std::string before = TablesDump();
  SaveBackup(BackupSave::kQuit);
  ASSERT_TRUE(fs::exists(root() / "BAKS" / "BACKUP.BK"));

  // The lists, messages, traffic and view are emptied first; otherwise the tables would compare
  // equal even if the load had done nothing.
  base::ClearLists();
  station.out_msg_count = station.traffic_count = 0;
  station.view_lat = station.view_long = 0;
  LoadByAnswer("B", LoadMode::kReplace);
  EXPECT_EQ(TablesDump(), before);
}

// Digits get FREQ, or HF on the HF band, where the name still fits eight characters: FREQ with
// 4579 and HF with 123456 are eight each, while 12345 and 1234567 would make nine and stay bare. B
// stands for BACKUP, letters become capitals, a name with its own extension keeps it, and a blank
// answer gives an empty name.
TEST_F(Backup, ReloadNames) {
  struct Case {
    const char* answer;
    bool hf;
    const char* name;
  };
  const Case cases[] = {
      {"4579", false, "FREQ4579.BK"},  {"7040", true, "HF7040.BK"},       {"12345", false, "12345.BK"},
      {"123456", true, "HF123456.BK"}, {"1234567", true, "1234567.BK"},   {"b", false, "BACKUP.BK"},
      {"event", false, "EVENT.BK"},    {"field.day", false, "FIELD.DAY"}, {"  ", false, ""},
      {".X", false, ".X.BK"},
  };
  for (const Case& c : cases) EXPECT_EQ(BackupLoadName(c.answer, c.hf), c.name) << c.answer;
}

TEST_F(Backup, SaveNames) {
  EXPECT_EQ(BackupSaveName("", "BK221405.BK"), "BK221405.BK");
  EXPECT_EQ(BackupSaveName("freq4579", "BK221405.BK"), "FREQ4579.BK");
  // The name rule treats "none" like other text; cancelling the save is left to SaveBackup.
  EXPECT_EQ(BackupSaveName("none", "BK221405.BK"), "NONE.BK");
  EXPECT_EQ(BackupSaveName("ev.1", "x"), "EV.1");
  EXPECT_EQ(BackupSaveName("e.1", "x"), "E.1.BK");  // a "." before position 3 does not count
}

// The p line after the view proves that the whole file was taken, and the name found is kept in
// last_freq_file for the next save.
TEST_F(Backup, NumericAnswerLoadsTheFrequencyFileAndSavingOffersItAgain) {
  Write("BAKS/FREQ4579.BK", "c, 39 , 77 , 32 \r\np," + PositRecord("W3FRQ") + "\r\n");
  LoadByAnswer("4579", LoadMode::kReplace);
  EXPECT_EQ(station.posit_count, 1);
  EXPECT_EQ(station.view_lat, 39);
  EXPECT_EQ(station.last_freq_file, "FREQ4579.BK");

  Type("\r");
  SaveBackup(BackupSave::kFileSave);
  EXPECT_EQ(Lines("BAKS/FREQ4579.BK")[0], "c, 39 , 77 , 32 ");
}

TEST_F(Backup, HfDigitsLoadTheHfFile) {
  // With this flag off, the same four digits would lead to FREQ7040.BK instead.
  station.hf_band = base::kTrue;
  Write("BAKS/HF7040.BK", "p," + PositRecord("G3HF") + "\r\n");
  LoadByAnswer("7040", LoadMode::kReplace);
  EXPECT_EQ(station.posit_list[1].Get(1, 4), "G3HF");
}

// The first l line matches the own beacon in entry 0, so it adds no entry: six l lines leave a
// count of 5 with K1S001 first. The match also lets the s and t lines through.
TEST_F(Backup, OwnBackupRestoresMessagesAndTraffic) {
  FillLists();
  const std::vector<std::string> lines = BackupLines();
  base::ClearLists();
  station.out_msg_count = station.traffic_count = 0;
  LoadLines(lines, true);
  EXPECT_EQ(station.out_msg_count, 2);
  EXPECT_EQ(station.out_msg_lines[2], "K1S001   :Hello, there {2");
  EXPECT_EQ(station.traffic_count, 1);
  EXPECT_EQ(station.latest_count, 5);
  EXPECT_EQ(station.latest_list[1].Get(1, 6), "K1S001");
}

TEST_F(Backup, OtherStationsBackupBringsNoMessagesAndKeepsItsRowsTogether) {
  FillLists();
  std::vector<std::string> lines = BackupLines();
  // Index 1 is the first l line, right after the view line, and it decides whose file this is.
  lines[1] = std::string("l,W9OTH     221405 @221405/Another station");  // not our own beacon
  base::ClearLists();
  station.out_msg_count = station.traffic_count = 0;
  LoadLines(lines, true);
  EXPECT_EQ(station.out_msg_count, 0);
  EXPECT_EQ(station.traffic_count, 0);
  // Its own beacon came in as entry 1; the stations follow it with their
  // hourly counts.
  ASSERT_EQ(station.latest_count, 6);
  EXPECT_EQ(station.latest_list[1].Get(1, 5), "W9OTH");
  EXPECT_EQ(station.latest_list[2].Get(1, 6), "K1S001");
  // The foreign beacon moves the stations down one row, and their counts must move with them.
  // K1S001 had 1+1 = 2 in the first hour and is now in row 2; K5S005 had 5+3 = 8 in the third and
  // is in row 6. Row 1 is the beacon, which has no h line and stays 0.
  EXPECT_EQ(station.heard_counts[1][2], 2);
  EXPECT_EQ(station.heard_counts[3][6], 8);
  EXPECT_EQ(station.heard_counts[1][1], 0);
}

// Five positions are added to five, and LatestList gains six because the own beacon is added as an
// ordinary entry when appending. The two messages are not doubled, even though the file is the
// station's own.
TEST_F(Backup, AppendingAddsWithoutMessagesOrClearing) {
  FillLists();
  const std::vector<std::string> lines = BackupLines();
  // Row 7 lies past the five entries in use and will be given to K1S001, after the beacon in row
  // 6. It must end at 0: neither the old 99 nor the 2 that the file holds for that station may
  // appear there.
  station.heard_counts[1][7] = 99;  // left from a station dropped earlier
  LoadLines(lines, false);
  EXPECT_EQ(station.posit_count, 10);
  EXPECT_EQ(station.latest_count, 11);  // the file's own beacon too
  EXPECT_EQ(station.out_msg_count, 2);
  EXPECT_EQ(station.hour_index, 3);
  EXPECT_EQ(station.mail_ring_index, 3);
  EXPECT_EQ(station.heard_counts[1][7], 0);  // appended rows start from nothing
}

// Column 18 is rewritten while loading: '+' becomes '*' and '_' becomes '-', while a '*' stays as
// it is.
TEST_F(Backup, OwnObjectsComeBackAsOtherStationsObjects) {
  LoadLines(
      {"p," + PositRecord("OBJ1", '+'), "p," + PositRecord("OBJ2", '_'), "p," + PositRecord("OBJ3", '*')},
      true);
  EXPECT_EQ(station.posit_list[1].At(18), '*');
  EXPECT_EQ(station.posit_list[2].At(18), '-');
  EXPECT_EQ(station.posit_list[3].At(18), '*');
}

// Entry 48 is the last a load fills, and further records overwrite it. Records 48 to 60 all pass
// through it, leaving K0S060 after K7S047 in entry 47.
TEST_F(Backup, SixtyAllRecordsLoadFortySevenAndTheLast) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 60; ++n)
    lines.push_back("a," + base::Fit(Call(n), 10) + "221405 beacon " + std::to_string(n));
  LoadLines(lines, true);
  ASSERT_EQ(station.all_count, 48);
  EXPECT_EQ(station.all_list[47].Get(1, 6), Call(47));
  EXPECT_EQ(station.all_list[48].Get(1, 6), Call(60));
}

// The list already holds more than the 48 entries a load fills to. Appending must neither cut the
// count back to 48 nor write the new record over entry 48.
TEST_F(Backup, AppendingToALongAllListKeepsItsEntries) {
  for (int n = 1; n <= 60; ++n) station.all_list[n].Assign("OLD " + std::to_string(n));
  station.all_count = 60;
  station.posit_count = station.latest_count = 1;
  LoadLines({"a,NEW"}, false);
  EXPECT_EQ(station.all_count, 60);
  EXPECT_EQ(station.all_list[48].Get(1, 6), "OLD 48");
}

// Unlike the a records, p and l records past the limit are dropped, so entry 78 is still K8S078
// and not the last one read. The h lines go on arriving for stations that got no row.
TEST_F(Backup, FullListsKeepTheFirstSeventyEightEntries) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 200; ++n) {
    lines.push_back("p," + PositRecord(Call(n)));
    lines.push_back("l," + base::Fit(Call(n), 10) + "221405 text");
    lines.push_back("h," + base::Fit(Call(n), 10) + ", 1 , 999");
  }
  LoadLines(lines, false);
  EXPECT_EQ(station.posit_count, 78);
  EXPECT_EQ(station.latest_count, 78);
  EXPECT_EQ(station.posit_list[78].Get(1, 6), Call(78));
  EXPECT_EQ(station.latest_list[78].Get(1, 6), Call(78));
}

// A view with range 0 is refused as a whole, so the latitude stays 1 as well. Records are cut to
// their widths, 120 for an l line and 80 for an r line. The count 40000 would not fit 16 bits and
// must not turn up wrapped to a negative number; the cell stays 0.
TEST_F(Backup, BrokenLinesReadAsFarAsTheyGo) {
  station.view_lat = 1;
  station.view_range = 64;
  const std::vector<std::string> lines = {
      "",
      "no comma at all",
      "x,unknown tag",
      "c,abc",                        // no view: the view stays
      "c,1e999,-1e999,0",             // a range that shows nothing
      "l," + std::string(5000, 'L'),  // overlong
      "h,TIME      ," + std::string(400, '9'),
      "h,TIME      , 1e999 -5 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27",
      "h,L         , 40000 , 999",
      "h,LLLLLLLLLL, -7  99999 , 999",
      "r," + std::string(1000, 'R'),
      std::string("s,\x01\x02\xff"),
  };
  LoadLines(lines, true);
  EXPECT_EQ(station.view_lat, 1);
  EXPECT_EQ(station.view_range, 64);
  ASSERT_EQ(station.latest_count, 1);
  EXPECT_EQ(station.latest_list[1].str(), std::string(120, 'L'));
  // The first TIME line held one number (999999...: an end mark): no hours.
  EXPECT_EQ(station.hour_index, 0);
  EXPECT_EQ(station.heard_counts[1][1], 0);
  EXPECT_EQ(station.mail_ring[1].str(), std::string(80, 'R'));
  EXPECT_EQ(station.out_msg_count, 0);  // not the own file
}

TEST_F(Backup, HourNumbersStopAtTwentyTwoColumns) {
  std::string numbers;
  // Thirty numbers, 1 to 23, then 0 to 6, are well below the end mark 999, so it is the column
  // limit that stops the reading. The 22nd number is 22, and 23 must not reach column 23.
  for (int n = 1; n <= 30; ++n) numbers += base::NumForm(n % 24);
  // The own beacon comes first so that it adds no entry; K1S001 is then entry 1 and its counts
  // belong in row 1.
  LoadLines({"l," + std::string(kOwnBeacon), "l,K1S001    221405 x", "h,TIME      ," + numbers,
             "h,K1S001    ," + numbers + ", 999"},
            true);
  EXPECT_EQ(station.hour_index, 22);
  EXPECT_EQ(station.heard_counts[22][0], 22);
  EXPECT_EQ(station.heard_counts[22][1], 22);
  EXPECT_EQ(station.heard_counts[23][1], 0);
}

// A replacing load must find its file before it clears anything, or a mistyped name would cost the
// user the lists.
TEST_F(Backup, MissingFileLeavesTheListsAndSaysNotFound) {
  FillLists();
  const std::string before = TablesDump();
  LoadByAnswer("nosuch", LoadMode::kReplace);
  EXPECT_EQ(station.error_code, 53);
  EXPECT_EQ(station.current_file, "BAKS\\NOSUCH.BK");
  EXPECT_EQ(TablesDump(), before);
}

// Error code 0 sets this apart from a missing file: with no name given, no file is looked for.
TEST_F(Backup, EmptyAnswerAbortsTheLoad) {
  FillLists();
  const std::string before = TablesDump();
  LoadByAnswer("", LoadMode::kReplace);
  EXPECT_EQ(TablesDump(), before);
  EXPECT_EQ(station.error_code, 0);
}

// Loading BACKUP.BK first shows that the flag is still on after a load of the usual backup, so it
// is the second file that switches it off.
TEST_F(Backup, LoadingAnotherFileSwitchesFadeOff) {
  Write("BAKS/BACKUP.BK", "c, 1 , 2 , 4 \r\n");
  Write("BAKS/EVENT.BK", "c, 1 , 2 , 4 \r\n");
  LoadByAnswer("B", LoadMode::kReplace);
  EXPECT_EQ(station.fade_on, base::kTrue);
  LoadByAnswer("EVENT", LoadMode::kReplace);
  EXPECT_EQ(station.fade_on, 0);
}

TEST_F(Backup, SavingUnderBackupWritesNoHistoryOrLog) {
  FillLists();
  // The track memory is given two records so that the empty HSTS folder below means the history
  // was skipped, not that there was nothing to write.
  station.track_index = 2;
  Type("backup\r");
  SaveBackup(BackupSave::kFileSave);
  EXPECT_TRUE(fs::exists(root() / "BAKS" / "BACKUP.BK"));
  EXPECT_TRUE(FilesIn("HSTS").empty());
  EXPECT_TRUE(FilesIn("LOGS").empty());
}

TEST_F(Backup, SavingUnderADatedNameWritesHistoryAndLogToo) {
  FillLists();
  station.log_on = 0;  // the save writes them regardless
  station.track_index = 2;
  station.track_buffer[1].Assign(PositRecord("K1S001"));
  station.track_buffer[2].Assign(PositRecord("K2S002"));
  // A bare Enter takes the offered name, BK with the present stamp 221405. The history and log
  // names carry the same stamp.
  Type("\r");
  SaveBackup(BackupSave::kFileSave);
  EXPECT_TRUE(fs::exists(root() / "BAKS" / "BK221405.BK"));
  EXPECT_EQ(Lines("HSTS/TK221405.HST").size(), 2u);
  EXPECT_EQ(Lines("LOGS/BL221405.LOG").size(), 6u);
  // The track memory starts again from the stations as they stand.
  EXPECT_EQ(station.track_index, 5);
}

TEST_F(Backup, NoneCancelsTheSave) {
  FillLists();
  Type("none\r");
  SaveBackup(BackupSave::kFileSave);
  EXPECT_TRUE(FilesIn("BAKS").empty());
}

// A save from the menu does not make the folder; it reports 76, path not found, unlike the 53 of a
// missing file.
TEST_F(Backup, FileSaveIntoAMissingFolderWritesNothing) {
  fs::remove_all(root() / "BAKS");
  FillLists();
  Type("\r");
  SaveBackup(BackupSave::kFileSave);
  EXPECT_EQ(station.error_code, 76);
  EXPECT_FALSE(fs::exists(root() / "BAKS"));
  EXPECT_TRUE(FilesIn("HSTS").empty());
}

// The quit save, by contrast, makes BAKS itself.
TEST_F(Backup, QuitBackupMakesAMissingFolder) {
  fs::remove_all(root() / "BAKS");
  FillLists();
  SaveQuitBackup();
  EXPECT_EQ(Lines("BAKS/BACKUP.BK").size(), BackupLines().size());
}

// A full disk at the quit: the earlier backup stays whole, no scratch file
// is left, and the lists go to the user's state folder, which is named on
// standard error; when that cannot be written either, the user is told the
// lists are lost and the quit reports the failure.
TEST_F(Backup, QuitBackupOnAFullDiskGoesToTheStateFolderOrSaysItIsLost) {
  Write("BAKS/BACKUP.BK", "c, 1 , 2 , 3 \r\n");
  // Every write fails as on a full disk after the first line.
  auto calls = platform::SystemFileCalls();
  int writes = 0;
  // Kept aside before calls.write is replaced, so that the first write can still reach the disk.
  const auto real_write = calls.write;
  calls.write = [&](std::FILE* file, const char* data, size_t size) -> size_t {
    // The first write succeeds, so the scratch file has content when the second one fails. The
    // count is not reset, so at the second quit below the first write already fails.
    if (++writes == 1) return real_write(file, data, size);
    errno = ENOSPC;
    return 0;
  };
  host().dir = std::make_unique<platform::StationDir>(root(), calls);
  FillLists();
  const fs::path state = root() / "state";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);

  ::testing::internal::CaptureStderr();
  // True although the disk is full, because the lists were kept somewhere; the error code still
  // tells of the failed write.
  EXPECT_TRUE(SaveQuitBackup());
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(station.error_code, base::error::kDiskFull);
  // The old text can survive only because the new lines go to a scratch file first and not into
  // BACKUP.BK itself.
  EXPECT_EQ(Read("BAKS/BACKUP.BK"), "c, 1 , 2 , 3 \r\n");
  EXPECT_FALSE(fs::exists(root() / "BAKS" / "BACKUP.$$$"));
  EXPECT_EQ(Lines("state/zolt/BACKUP.BK").size(), BackupLines().size());
  EXPECT_NE(said.find("BAKS\\BACKUP.BK was not written: the disk is full"), std::string::npos) << said;
  EXPECT_NE(said.find((state / "zolt" / "BACKUP.BK").string()), std::string::npos) << said;

  // A plain file stands where the state folder should be, and no folder can be made beneath it.
  Write("not-a-folder", "");
  ::setenv("XDG_STATE_HOME", (root() / "not-a-folder").c_str(), 1);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveQuitBackup());
  said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the lists of this session are lost"), std::string::npos) << said;
  ::unsetenv("XDG_STATE_HOME");
}

TEST_F(Backup, FatalErrorSavesTheListsFirst) {
  FillLists();
  base::SetSaveBeforeExit(SaveQuitBackup);
  host().quit_requested = true;  // nobody to press Enter on the diagnostic screen
  EXPECT_THROW(base::HandleError(7), base::ProgramEnd);
  // The hook is global; left in place it would run SaveQuitBackup on a fatal error in a later
  // test.
  base::SetSaveBeforeExit(nullptr);
  EXPECT_EQ(Lines("BAKS/BACKUP.BK").size(), BackupLines().size());
}

// The backup and the configuration file that a symbolic link leads out of
// the station directory to are not found: nothing of the outside file comes in.
TEST_F(Backup, BackupAndConfigurationLinkedOutOfTheStationDirectoryAreNotRead) {
  // A sibling folder whose path begins with the root's own path, so comparing the beginning of the
  // two strings would wrongly take it for a place inside.
  const fs::path outside = root().string() + "-outside";
  fs::create_directories(outside);
  std::ofstream(outside / "BACKUP.BK") << "c, 11 , 22 , 33 \r\np," << PositRecord("OUTSIDE") << "\r\n";
  std::ofstream(outside / "CFIG63A.ZOL") << "OUTSIDE   010101 @010101/3858.70N/07629.50W-\r\nx\r\nMAPLIST.ZOL\r\nCOM2:\r\n";
  fs::create_symlink(outside / "BACKUP.BK", root() / "BAKS" / "BACKUP.BK");
  fs::create_symlink(outside / "CFIG63A.ZOL", root() / "CFIG63A.ZOL");

  // Differs from the 33 in the outside file, so a view that was read through the link would show.
  station.view_range = 64;
  LoadByAnswer("B", LoadMode::kReplace);
  EXPECT_EQ(station.error_code, base::error::kFileNotFound);
  EXPECT_EQ(station.view_range, 64);
  EXPECT_EQ(station.posit_count, 0);

  station.config_name = "\\CFIG63A.ZOL";
  station.tnc_port = "COM4:";
  ReadConfig();
  EXPECT_EQ(station.error_code, base::error::kFileNotFound);
  EXPECT_EQ(station.tnc_port, "COM4:");
  // The folder lies beside the root, not in it, so the test removes it itself.
  fs::remove_all(outside);
}

}  // namespace
}  // namespace zolt::files::testing

// The bounds on the track-history and beacon-log folders: the command
// line's forms, the oldest files going first, by size and by age, and a
// month of a busy station's files kept within them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "base/number.h"
#include "base/state.h"
#include "files/backup.h"
#include "files/folder_bounds.h"
#include "files_fixture.h"

namespace zolt::files::testing {
namespace {

using base::FolderBound;
using base::station;

TEST(ParseFolderBound, ReadsSizesAndAgesAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    double bytes, days;
  } const cases[] = {
      {"200M", true, 200e6, 0}, {"1.5G", true, 1.5e9, 0}, {"800k", true, 800e3, 0},
      {"5000", true, 5000, 0},  {"30d", true, 0, 30},     {"0.5D", true, 0, 0.5},
      {"", false, 0, 0},        {"M", false, 0, 0},       {"0", false, 0, 0},
      {"-5M", false, 0, 0},     {"5X", false, 0, 0},      {"1e3M", false, 0, 0},
      {"5 M", false, 0, 0},     {".", false, 0, 0},       {"1.2.3G", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FolderBound bound{1, 2};
    EXPECT_EQ(ParseFolderBound(c.text, bound), c.ok);
    EXPECT_DOUBLE_EQ(bound.bytes, c.ok ? c.bytes : 1);
    EXPECT_DOUBLE_EQ(bound.days, c.ok ? c.days : 2);
  }
}

class FolderBounds : public FilesTest {
 protected:
  // A file of `bytes` in HSTS, last written `days` ago.
  void Aged(const std::string& name, std::size_t bytes, double days) {
    Write("HSTS/" + name, std::string(bytes, 'x'));
    const auto when = fs::file_time_type::clock::now() -
                      std::chrono::duration_cast<fs::file_time_type::duration>(std::chrono::duration<double>(days * 86400));
    fs::last_write_time(root() / "HSTS" / name, when);
  }
  std::uintmax_t FolderBytes(const std::string& folder) const {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(root() / folder)) total += entry.file_size();
    return total;
  }
};

TEST_F(FolderBounds, OldestFilesGoFirstUntilTheSizeOrAgeIsKept) {
  // Names out of the order of their ages: the age decides.
  Aged("TK010000.HST", 400, 1);
  Aged("TK020000.HST", 400, 3);
  Aged("TK030000.HST", 400, 2);
  Aged("NOTES.TXT", 5000, 9);  // not a track history: never counted or removed
  EXPECT_EQ(KeepFolderWithin("HSTS", "*.HST", FolderBound{500, 0}), 2);
  EXPECT_TRUE(fs::exists(root() / "HSTS/TK010000.HST"));
  EXPECT_FALSE(fs::exists(root() / "HSTS/TK020000.HST"));
  EXPECT_FALSE(fs::exists(root() / "HSTS/TK030000.HST"));
  EXPECT_TRUE(fs::exists(root() / "HSTS/NOTES.TXT"));
  // The newest file stays even when it alone is over the bound.
  EXPECT_EQ(KeepFolderWithin("HSTS", "*.HST", FolderBound{10, 0}), 0);
  EXPECT_TRUE(fs::exists(root() / "HSTS/TK010000.HST"));

  // By age: what was last written more than the bound ago goes, whatever its size.
  Aged("TK040000.HST", 10, 40);
  Aged("TK050000.HST", 10, 31);
  Aged("TK060000.HST", 10, 29);
  EXPECT_EQ(KeepFolderWithin("HSTS", "*.HST", FolderBound{0, 30}), 2);
  EXPECT_TRUE(fs::exists(root() / "HSTS/TK060000.HST"));
  EXPECT_FALSE(fs::exists(root() / "HSTS/TK050000.HST"));
}

// A month of a busy station on the virtual clock: the full track memory
// and a full ALL list are written every half hour, as the feed fills them,
// about 24 MB of track history in all; after each write the folders hold no more than their bounds and the file
// just written.
TEST_F(FolderBounds, AMonthOfHistoriesAndLogsStaysWithinTheBounds) {
  station.history_bound = FolderBound{1e6, 0};
  station.log_bound = FolderBound{200e3, 0};
  constexpr int kWrites = 31 * 48;
  for (int n = 0; n < kWrites; ++n) {
    for (int i = 1; i <= 198; ++i)
      station.track_buffer[i].Assign(base::Fit("TRK" + std::to_string(i % 40), 10) +
                                     "221405 !******/3858.40N/07629.80W-Feed station comment");
    station.track_index = 198;
    for (int i = 1; i <= 48; ++i)
      station.all_list[i].Assign(base::Fit("B" + std::to_string(i), 10) + "221405 a beacon from the feed");
    station.all_count = 48;
    WriteTrackHistory(false);
    WriteBeaconLog(false);
    ASSERT_LE(FolderBytes("HSTS"), 1e6 + 20e3) << "after " << n << " writes";
    ASSERT_LE(FolderBytes("LOGS"), 200e3 + 5e3) << "after " << n << " writes";
    host().driver->Sleep(1800);
  }
  EXPECT_GT(FilesIn("HSTS").size(), 30u);
  EXPECT_GT(FolderBytes("HSTS"), 900e3);  // the bound is used, not emptied
}

}  // namespace
}  // namespace zolt::files::testing

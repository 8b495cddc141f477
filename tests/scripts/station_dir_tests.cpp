// A station directory that refuses what the station writes: a backup folder
// on a small full filesystem at several free sizes, and a station directory
// the user may not write (run as an unprivileged user when the tests run as
// root). Nothing is lost without a word: the quit backup lands whole in the
// station directory or in the user's state folder, which is named on
// standard error, or the run says the lists are lost and exits non-zero.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harness.h"

namespace zolt::scripts {
namespace {

// A first run with no TNC questions and 60 stations heard, so that the
// backup takes several pages of a filesystem.
std::string HeardStations() {
  std::string script =
      "clock 2026-12-22 14:05:00\n"
      "wait 1\n"
      "type n0zlt\nkey Enter\ntype 1\nkey Enter\n"
      "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
      "wait 20\n";
  for (int n = 10; n < 70; ++n) {
    const std::string nn = std::to_string(n);
    script += "tnc K" + std::to_string(n % 10) + "A" + nn + ">ZOLT:@221405z38" + nn + ".11N/076" + nn +
              ".45W>090/025 car number " + nn + " on the road\n";
  }
  return script + "wait 5\n";
}
const std::string kHeardAndQuit = HeardStations();

// The station directory of a run: the default map set and its folders.
fs::path PreparedStation(const std::string& name) {
  const fs::path dir = FreshDir(name);
  fs::copy(fs::path(ZOLT_SOURCE_DIR) / "data" / "station", dir, fs::copy_options::recursive);
  for (const char* folder : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(dir / folder);
  return dir;
}

// Runs the station on `script` in `dir` (as `user` when not empty, through
// setpriv), with XDG_STATE_HOME set to `state`.
RunResult RunIn(const fs::path& dir, const std::string& script, const fs::path& state, const std::string& user = "") {
  RunResult run;
  run.dir = dir;
  const fs::path out = dir.string() + "-out";
  fs::create_directories(out);
  testing::ScratchDirs::RemoveAtExit(out);
  testing::ScratchDirs::RemoveAtExit(state);
  WriteFile(out / "test.zs", script);
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  const std::string as_user = user.empty() ? "" : "setpriv --reuid=" + user + " --regid=" + user + " --clear-groups ";
  const std::string command = "cd '" + dir.string() + "' && " + as_user + "'" + ZOLT_PROGRAM +
                              "' --headless --dir . --script '" + (out / "test.zs").string() + "' 2> '" +
                              (out / "stderr.txt").string() + "'";
  const int status = std::system(command.c_str());
  ::unsetenv("XDG_STATE_HOME");
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = ReadFile(out / "stderr.txt");
  return run;
}

// A backup as the quit writes it: the view first, the hour lines last.
bool IsWholeBackup(const std::string& text) {
  return text.rfind("c,", 0) == 0 && text.size() > 2 && text.substr(text.size() - 2) == "\r\n" &&
         text.find("\r\nh,TIME") != std::string::npos && text.find("K9A69") != std::string::npos;
}

constexpr const char* kOldBackup = "c, 1 , 2 , 3 \r\n";

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small full filesystem needs root; not tested";
  }
  void TearDown() override {
    for (const fs::path& point : mounted_) ::umount2(point.c_str(), MNT_DETACH);
  }
  // A tmpfs of `bytes` at `point`; false (the test is skipped) when the
  // machine allows no mount.
  bool Mount(const fs::path& point, long bytes) {
    fs::create_directories(point);
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", point.c_str(), "tmpfs", 0, size.c_str()) != 0) return false;
    mounted_.push_back(point);
    return true;
  }

  std::vector<fs::path> mounted_;
};

TEST_F(FullDisk, QuitBackupIsWholeInTheStationDirectoryOrInTheStateFolder) {
  constexpr long kPage = 4096;
  // One page holds the earlier backup; the rest is what is free.
  for (const long free_bytes : {0L, kPage, 2 * kPage, 3 * kPage, 4 * kPage, 5 * kPage, 16 * kPage}) {
    SCOPED_TRACE("free bytes " + std::to_string(free_bytes));
    const fs::path dir = PreparedStation("full-disk-" + std::to_string(free_bytes));
    if (!Mount(dir / "BAKS", kPage + free_bytes)) GTEST_SKIP() << "this machine allows no tmpfs mount; not tested";
    WriteFile(dir / "BAKS" / "BACKUP.BK", kOldBackup);
    const fs::path state = dir.string() + "-state";
    fs::remove_all(state);

    const RunResult run = RunIn(dir, kHeardAndQuit + "quit\n", state);
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    const std::string in_station = ReadFile(dir / "BAKS" / "BACKUP.BK");
    EXPECT_FALSE(fs::exists(dir / "BAKS" / "BACKUP.$$$"));
    if (IsWholeBackup(in_station)) {
      EXPECT_FALSE(fs::exists(state / "zolt" / "BACKUP.BK"));
    } else {
      EXPECT_EQ(in_station, kOldBackup) << "the earlier backup was damaged";
      EXPECT_TRUE(IsWholeBackup(ReadFile(state / "zolt" / "BACKUP.BK")));
      EXPECT_NE(run.errors.find("BAKS\\BACKUP.BK was not written: the disk is full"), std::string::npos)
          << run.errors;
      EXPECT_NE(run.errors.find((state / "zolt" / "BACKUP.BK").string()), std::string::npos) << run.errors;
    }
    if (free_bytes == 0) {
      EXPECT_EQ(in_station, kOldBackup);
    }
    // The backup takes four pages: with four free it is written where it
    // belongs, as the data is written once and renamed into place.
    if (free_bytes >= 4 * kPage) {
      EXPECT_TRUE(IsWholeBackup(in_station)) << in_station.size() << " bytes";
    }
  }
}

TEST_F(FullDisk, QuitBackupWrittenNowhereIsSaidAndTheRunFails) {
  const fs::path dir = PreparedStation("full-disk-nowhere");
  const fs::path state = dir.string() + "-state";
  fs::remove_all(state);
  if (!Mount(dir / "BAKS", 4096) || !Mount(state, 4096)) GTEST_SKIP() << "this machine allows no tmpfs mount";
  WriteFile(dir / "BAKS" / "BACKUP.BK", kOldBackup);
  fs::create_directories(state / "zolt");
  WriteFile(state / "zolt" / "filler", std::string(4096, 'x'));

  const RunResult run = RunIn(dir, kHeardAndQuit + "quit\n", state);
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(run.errors.find("the backup could not be written anywhere"), std::string::npos) << run.errors;
  EXPECT_EQ(ReadFile(dir / "BAKS" / "BACKUP.BK"), kOldBackup);
}

// FILE Save into a station directory the user may not write is a boxed
// notice and the run goes on; the quit backup goes to the state folder.
TEST(ReadOnlyStationDir, SaveIsRefusedWithANoticeAndTheQuitBackupGoesToTheStateFolder) {
  const fs::path dir = PreparedStation("read-only");
  const fs::path state = dir.string() + "-state";
  fs::remove_all(state);
  fs::create_directories(state);
  std::string user;
  const std::vector<fs::path> folders = {dir, dir / "BAKS", dir / "HSTS", dir / "LOGS"};
  if (::geteuid() == 0) {
    user = "65534";  // nobody: the directory stays root's own
    fs::permissions(state, fs::perms::all);
  } else {
    for (const fs::path& folder : folders)
      fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
  }
  const std::string script = kHeardAndQuit +
                             "key F\nkey S\nwait 1\nkey Enter\nwait 2\n"
                             "tnc K9ZZZ>ZOLT:@221410z3850.00N/07620.00W-after the save\n"
                             "wait 2\nquit\n";
  const RunResult run = RunIn(dir, script, state, user);
  if (user.empty())
    for (const fs::path& folder : folders) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_NE(run.errors.find("was not written: permission denied"), std::string::npos) << run.errors;
  const std::string fallback = ReadFile(state / "zolt" / "BACKUP.BK");
  EXPECT_TRUE(IsWholeBackup(fallback)) << run.errors;
  EXPECT_NE(fallback.find("K9ZZZ"), std::string::npos) << "the station went on after the refused save";
  EXPECT_NE(run.errors.find((state / "zolt" / "BACKUP.BK").string()), std::string::npos) << run.errors;
}

// A first run in a station directory the user may not write says so on
// the screen before the first question is answered, and on standard error.
TEST(ReadOnlyStationDir, FirstRunSaysBeforeTheQuestionsThatTheAnswersCannotBeKept) {
  const fs::path dir = FreshDir("read-only-first-run");
  const fs::path out = dir.string() + "-shots";
  fs::create_directories(out);
  testing::ScratchDirs::RemoveAtExit(out);
  fs::permissions(out, fs::perms::all);
  std::string user;
  if (::geteuid() == 0) {
    user = "65534";  // nobody: the directory stays root's own
  } else {
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
  }
  const std::string script = "wait 1\ntype w3xyz\nkey Enter\nwait 1\nscreenshot " + (out / "port.png").string() +
                             "\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
                             "wait 2\nquit\n";
  const RunResult run = RunIn(dir, script, dir.string() + "-state", user);
  if (user.empty()) fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_NE(run.errors.find("the station directory " + dir.string() +
                            " cannot be written: the first-run answers cannot be kept"),
            std::string::npos)
      << run.errors;
  // The notice's light-red frame above its three rows (19-21) while the
  // TNC port is asked.
  const Image shot = ReadPng(out / "port.png");
  ASSERT_EQ(shot.height, 350);
  EXPECT_EQ(shot.Count(0, 18 * 14 - 1, 639, 18 * 14 - 1, 0xFF, 0x55, 0x55), 640);
  EXPECT_GT(shot.Count(8, 18 * 14, 639, 21 * 14 - 1, 0xFF, 0xFF, 0xFF), 300);
}

}  // namespace
}  // namespace zolt::scripts

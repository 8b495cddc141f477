// The installed program: `cmake --install` into a temporary prefix puts the
// programs, the data, the manual page, the desktop entry and the icon in
// their places, and the installed station, run from a folder outside the
// source and build trees, finds its map set there.
#include <gtest/gtest.h>

#include "harness.h"

namespace zolt::scripts {
namespace {

// A first run's answers (callsign, TNC on COM1 with its defaults, local
// clock, no GPS), then the state.
constexpr const char* kFirstRun =
    "type n0call\nkey Enter\n"
    "type 1\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
    "type l\nkey Enter\ntype -5\nkey Enter\n"
    "type n\nkey Enter\n"
    "wait 5\n"
    "dump state.txt\n"
    "quit\n";

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = FreshDir("install") / "prefix";
    const std::string command = "cmake --install '" ZOLT_BINARY_DIR "' --prefix '" + prefix_.string() +
                                "' >'" + prefix_.parent_path().string() + "/install.txt' 2>&1";
    install_status_ = std::system(command.c_str());
  }
  void SetUp() override { ASSERT_EQ(install_status_, 0) << ReadFile(prefix_.parent_path() / "install.txt"); }

  // Runs a program on the first-run script from a working folder of its
  // own (where the script's outputs go) with the station directory
  // "station" beside it.
  static RunResult RunFirstRun(const std::string& name, const fs::path& program) {
    RunResult run;
    run.dir = FreshDir(name) / "elsewhere";
    fs::create_directories(run.dir);
    fs::create_directories(StationOf(run));
    WriteFile(run / "test.zs", kFirstRun);
    const std::string command = "cd '" + run.dir.string() + "' && '" + program.string() +
                                "' --headless --dir ../station --script test.zs 2>stderr.txt";
    const int status = std::system(command.c_str());
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadFile(run / "stderr.txt");
    return run;
  }
  static fs::path StationOf(const RunResult& run) { return run.dir.parent_path() / "station"; }

  static inline fs::path prefix_;
  static inline int install_status_ = -1;
};

TEST_F(Installed, EverythingIsInItsPlace) {
  for (const char* file : {"bin/zolt", "bin/zolt-tncsim", "bin/zolt-mkmap", "share/zolt/station/MAPLIST.ZOL",
                           "share/zolt/demo/traffic.txt", "share/man/man1/zolt.1",
                           "share/applications/zolt.desktop", "share/icons/hicolor/scalable/apps/zolt.svg",
                           "share/doc/zolt/LICENSE", "share/doc/zolt/LICENSE-DATA"})
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
  // The manual page names the map set where this install put it.
  const std::string page = ReadFile(prefix_ / "share/man/man1/zolt.1");
  std::string plain_prefix = prefix_.string(), roff_prefix;
  for (const char c : plain_prefix) roff_prefix += c == '-' ? std::string("\\-") : std::string(1, c);
  EXPECT_NE(page.find(roff_prefix + "/share/zolt"), std::string::npos) << page.substr(page.find(".SH FILES"));
  EXPECT_FALSE(fs::is_empty(prefix_ / "share/zolt/station/MAPS"));
  const std::string entry = ReadFile(prefix_ / "share/applications/zolt.desktop");
  // Started from the desktop, the station runs in ~/zolt, not in the home folder itself.
  EXPECT_NE(entry.find("\nExec=sh -c \"mkdir -p \\\\\"\\\\$HOME/zolt\\\\\" && exec zolt --dir"),
            std::string::npos)
      << entry;
  EXPECT_NE(entry.find("\nIcon=zolt\n"), std::string::npos);
}

TEST_F(Installed, FindsItsMapSetOutsideTheSourceTree) {
  const RunResult run = RunFirstRun("installed-run", prefix_ / "bin/zolt");
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_TRUE(fs::is_regular_file(StationOf(run) / "MAPLIST.ZOL"));
  EXPECT_FALSE(fs::is_empty(StationOf(run) / "MAPS"));
  auto dump = ReadDump(run / "state.txt");
  EXPECT_EQ(dump["MyCall"], "N0CALL   ");
  EXPECT_GT(std::atoi(dump["MapCount"].c_str()), 0);
  EXPECT_EQ(dump["ViewRange"], "1024");  // the default map list's first view
}

TEST_F(Installed, SaysWhereItLookedWhenItFindsNoData) {
  // The program alone, away from its prefix: no data beside it.
  const fs::path lonely = prefix_.parent_path() / "lonely" / "bin" / "zolt";
  fs::create_directories(lonely.parent_path());
  fs::copy_file(prefix_ / "bin/zolt", lonely, fs::copy_options::overwrite_existing);
  const RunResult run = RunFirstRun("lonely-run", lonely);
  // The station cannot run without a map list and ends saying so.
  EXPECT_NE(run.exit_status, 0) << run.errors;
  EXPECT_FALSE(fs::exists(StationOf(run) / "MAPLIST.ZOL"));
  EXPECT_NE(run.errors.find("no default maps"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find((lonely.parent_path() / "data").string()), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find((prefix_.parent_path() / "lonely/share/zolt").string()), std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("--data DIR"), std::string::npos) << run.errors;
}

// What a command prints on its standard output.
std::string OutputOf(const std::string& command) {
  std::string output;
  FILE* run = ::popen(command.c_str(), "r");
  if (!run) return output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, run)) output += buffer;
  ::pclose(run);
  return output;
}

// The run command installs what building and running the station needs;
// the test toolchain comes with the test command only.
TEST(SetUp, RunCommandInstallsOnlyWhatRunningNeeds) {
  const std::string setup = "bash '" ZOLT_SOURCE_DIR "/scripts/setup.sh' ";
  const std::string run = OutputOf(setup + "run --list");
  const std::string test = OutputOf(setup + "test --list");
  for (const char* needed : {"cmake", "ninja-build", "libsdl2-dev", "libpng-dev", "console-setup-linux"}) {
    EXPECT_NE(run.find(std::string(needed) + "\n"), std::string::npos) << needed;
    EXPECT_NE(test.find(std::string(needed) + "\n"), std::string::npos) << needed;
  }
  for (const char* for_tests : {"clang", "googletest", "libgtest-dev", "libbenchmark-dev", "xvfb", "imagemagick",
                                "openbox", "gpsd"}) {
    EXPECT_EQ(run.find("\n" + std::string(for_tests) + "\n"), std::string::npos) << for_tests;
    EXPECT_NE(test.find(std::string(for_tests) + "\n"), std::string::npos) << for_tests;
  }
  const std::string run_script = ReadFile(fs::path(ZOLT_SOURCE_DIR) / "scripts" / "run.sh");
  EXPECT_NE(run_script.find("bash scripts/setup.sh run\n"), std::string::npos);
  // The run command builds the manual page too, for man -l build/zolt.1.
  EXPECT_NE(run_script.find("--target zolt zolt-tncsim manual\n"), std::string::npos);
}

// --help names every first-run question and the options of the display.
TEST(Help, ListsTheFirstRunQuestionsAndEveryOption) {
  const std::string help = OutputOf("'" + std::string(ZOLT_PROGRAM) + "' --help");
  for (const char* part : {"callsign, TNC port, baud rate, band, TNC type, clock, time zone, GPS port", "--no-43",
                           "--no-second-page", "--version", "CFIG63A.ZOL"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace zolt::scripts

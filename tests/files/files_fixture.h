// The machine of the file tests: the shared test host (virtual clock, EGA,
// recording speaker) with a fresh station directory of its own, holding the
// BAKS, HSTS and LOGS folders unless a test removes them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../base/test_host.h"
#include "base/state.h"
#include "core/station_listeners.h"
#include "platform/files.h"
#include "platform/host.h"

namespace zolt::files::testing {

namespace fs = std::filesystem;
using platform::host;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = &zolt::testing::InstallTestHost(zolt::testing::Reading(2026, 12, 22, 14, 5));
    root_ = fs::temp_directory_path() / ("zolt-files-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* folder : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(root_ / folder);
    host().dir = std::make_unique<platform::StationDir>(root_);
    base::station.quiet_on = base::kTrue;  // the tests listen for no tones
    core::InstallStationListeners();  // the files hear of station updates
  }
  void TearDown() override {
    host().dir.reset();
    host().keyboard.Clear();
    host().quit_requested = false;
    fs::remove_all(root_);
  }

  const fs::path& root() const { return root_; }

  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The lines of a file written by the program (CR LF ends).
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> lines;
    std::istringstream in(Read(name));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  // Names of the files in a folder of the station directory.
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / folder)) names.push_back(entry.path().filename());
    return names;
  }
  static void Type(const std::string& keys) { zolt::testing::TypeKeys(keys); }

  zolt::testing::StepDriver* driver_ = nullptr;

 private:
  fs::path root_;
};

}  // namespace zolt::files::testing

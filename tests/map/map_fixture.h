// A station directory in a temporary folder for the map tests: map lists and
// map files are written into it as small texts, and the test machine of the
// core tests (virtual clock, EGA 640 x 350, no second page) runs over it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "../base/test_host.h"
#include "base/state.h"
#include "core/station_listeners.h"
#include "platform/files.h"
#include "platform/host.h"

namespace zolt::testing {

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = &InstallTestHost();
    core::InstallStationListeners();  // the hooked-station panel hears the map's keys
    root_ = std::filesystem::temp_directory_path() /
            ("zolt-map-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "MAPS");
    platform::host().dir = std::make_unique<platform::StationDir>(root_);
    // One page: the map is drawn where the test looks (page 0).
    base::station.page_flip_ok = 0;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  void WriteMap(const std::string& name, const std::string& text) { WriteFile("MAPS/" + name, text); }

  // A map list with the default view on its first lines and the entries
  // (name, latitude, longitude, range lines) after "* BEGIN *".
  void WriteList(const std::string& entries, const std::string& head = " 0\n 0\n 64\n 0\nfree text\n") {
    WriteFile("MAPLIST.ZOL", head + "* BEGIN *\n" + entries);
  }

  // A map file: origin, units per degree, three ignored lines, the seventh
  // value, a title line, then the body (vectors and labels).
  static std::string MapText(float origin_lat, float origin_long, float units, const std::string& body) {
    return std::to_string(origin_lat) + ", origin lat\n" + std::to_string(origin_long) + ", origin long\n" +
           std::to_string(units) + ", units\n0\n0\n0\n7\ntitle line\n" + body;
  }

  const platform::Page& Screen() const { return platform::host().ega.page(0); }

  // ShowsText for a row that frames may cross: the top pixel line and the
  // two bottom lines of the row are not compared.
  static bool ShowsFramedText(int row, int column, std::string_view text, int fg = 15, int bg = 0) {
    const auto& ega = platform::host().ega;
    return ShowsTextWithin(ega.page(ega.draw_page()), row, column, text, fg, bg, 1, 2);
  }

  StepDriver* driver_ = nullptr;
  std::filesystem::path root_;
};

}  // namespace zolt::testing

// The floors check: a copy of the source tree passes; an include that climbs
// the middle floor's order, or one across the floors, fails naming its file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace zolt::scripts {
namespace {

struct CheckResult {
  int status = 0;
  std::string complaints;
};

// Runs scripts/check_floors.sh on a tree, its complaints (standard error) read back.
CheckResult CheckFloors(const fs::path& tree) {
  const fs::path complaints = tree / "complaints.txt";
  const std::string command = "bash " + std::string(ZOLT_SOURCE_DIR) + "/scripts/check_floors.sh " +
                              tree.string() + " 2>" + complaints.string();
  CheckResult result;
  result.status = std::system(command.c_str());
  result.complaints = ReadFile(complaints);
  return result;
}

// The source tree and the tools copied to a fresh folder.
fs::path CopyOfTheTree(const std::string& name) {
  const fs::path tree = FreshDir(name);
  for (const char* folder : {"src", "tools"})
    fs::copy(fs::path(ZOLT_SOURCE_DIR) / folder, tree / folder, fs::copy_options::recursive);
  return tree;
}

// Puts an include line at the top of a file of the tree.
void AddInclude(const fs::path& file, const std::string& header) {
  WriteFile(file, "#include \"" + header + "\"\n" + ReadFile(file));
}

TEST(Floors, TheTreeAsItStandsPasses) {
  const CheckResult result = CheckFloors(CopyOfTheTree("floors-clean"));
  EXPECT_EQ(result.status, 0) << result.complaints;
  EXPECT_EQ(result.complaints, "");
}

TEST(Floors, AnIncludeAboveItsPlaceFailsNamingTheFile) {
  struct Case {
    const char* file;
    const char* header;
  };
  const std::vector<Case> cases = {
      {"src/link/kiss.cpp", "decode/receive.h"},      // link is the lowest subsystem
      {"src/nav/grid.cpp", "map/plot.h"},             // nav stands below the map
      {"src/decode/telemetry.cpp", "files/backup.h"}, // the decoders below the files
      {"src/files/config_file.cpp", "screens/morse.h"},
      {"src/ui/prompt.cpp", "map/projection.h"},      // the widgets below every subsystem
      {"src/base/tables.cpp", "ui/prompt.h"},
      {"src/screens/morse.cpp", "core/keys.h"},       // only the top includes the top
  };
  for (const auto& c : cases) {
    const fs::path tree = CopyOfTheTree("floors-climb");
    AddInclude(tree / c.file, c.header);
    const CheckResult result = CheckFloors(tree);
    EXPECT_NE(result.status, 0) << c.file;
    EXPECT_NE(result.complaints.find(std::string(c.file) + ": includes " + c.header), std::string::npos)
        << result.complaints;
  }
}

TEST(Floors, AnIncludeDownTheOrderPasses) {
  const fs::path tree = CopyOfTheTree("floors-down");
  AddInclude(tree / "src/screens/morse.cpp", "map/plot.h");
  AddInclude(tree / "src/decode/telemetry.cpp", "nav/grid.h");
  const CheckResult result = CheckFloors(tree);
  EXPECT_EQ(result.status, 0) << result.complaints;
}

}  // namespace
}  // namespace zolt::scripts

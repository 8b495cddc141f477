// The demonstration traffic file, received line by line as the simulator
// plays it: every report must decode into the station tables, so the
// demonstration shows fixed, moving, weather and object stations.
#include <fstream>

#include "base/state.h"
#include "base/station_lists.h"
#include "decode/receive.h"
#include "link_fixture.h"

namespace zolt::link {
namespace {

const std::string kTrafficFile = std::string(ZOLT_SOURCE_DIR) + "/data/demo/traffic.txt";

// The monitor lines of the file with {time} replaced as the simulator does.
std::vector<std::string> DemoLines() {
  std::vector<std::string> lines;
  std::ifstream in(kTrafficFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::string text = line.substr(line.find(' ') + 1);
    for (size_t at; (at = text.find("{time}")) != std::string::npos;) text.replace(at, 6, "141020");
    lines.push_back(text);
  }
  return lines;
}

class DemoTrafficTest : public testing::LinkTest {};

TEST_F(DemoTrafficTest, EveryReportOfTheDemonstrationDecodes) {
  const std::vector<std::string> lines = DemoLines();
  ASSERT_GT(lines.size(), 30u);
  auto& tnc = InstallMemoryTnc();
  for (const std::string& line : lines) {
    ASSERT_LE(line.size(), 128u) << line;
    tnc.Feed(line + "\r\n");
    decode::ReceiveLines();
  }
  struct Station {
    const char* call;
    const char* position;  // record columns 26-43
    char symbol;
  };
  const Station expected[] = {
      {"K3ANP", "3858.40N/07629.80W", '-'},  {"W3BAL", "3917.10N/07636.70W", '#'},
      {"KB3WX", "3858.90N/07630.60W", '_'},  {"W3FPW", "3916.98N/07635.60W", '_'},
      {"N3TRK-9", "3858.50N/07629.70W", '>'}, {"KB3SEA", "3856.80N/07623.90W", 'Y'},
      {"HAMFEST", "3911.10N/07643.40W", '/'}, {"SHELTER", "3912.50N/07652.10W", '+'},
      {"KB3COL", "3912.24N/07651.66W", '-'},  {"W3TWS", "3924.00N/07636.00W", '-'},
  };
  for (const Station& s : expected) {
    const int index = base::FindPosit(s.call);
    ASSERT_GT(index, 0) << s.call;
    EXPECT_EQ(station.posit_list[index].Get(26, 18), s.position) << s.call;
    EXPECT_EQ(station.posit_list[index].At(44), s.symbol) << s.call;
  }
  EXPECT_EQ(station.posit_list[base::FindPosit("REGATTA")].At(18), '-') << "the regatta object was killed";
}

}  // namespace
}  // namespace zolt::link

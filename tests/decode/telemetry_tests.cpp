// Telemetry definition lists: fields taken one by one, a message number
// no part of the list.
#include <string>
#include <vector>

#include "decode/telemetry.h"
#include "decode_fixture.h"

namespace zolt::decode::testing {
namespace {

TEST(NextListField, GivesFieldsThenRepeatsTheLast) {
  struct Case {
    const char* list;
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {"A,B,C", {"A", "B", "C", "C", "C"}}, {"A,BB{3", {"A", "BB", "BB"}},  // a message number is no part of
                                                                            // the list
      {"ONLY", {"ONLY", "ONLY"}},           {",X", {"", "X", "X"}},        {"", {"", ""}},
  };
  for (const auto& c : cases) {
    int position = 1;
    for (const std::string& field : c.fields) EXPECT_EQ(NextListField(c.list, position), field) << c.list;
  }
  int beyond = 9;
  EXPECT_EQ(NextListField("A,B", beyond), "");
}

}  // namespace
}  // namespace zolt::decode::testing

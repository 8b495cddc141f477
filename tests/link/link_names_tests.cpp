// The link names: every part of the station asks the link floor what a port
// name names, so a prefix is read the same way everywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/net_links.h"

namespace zolt::link {
namespace {

TEST(LinkNames, EachPrefixNamesItsKindAndNothingElseNamesALink) {
  struct Case {
    const char* name;
    LinkKind kind;
    bool kiss;
  };
  const std::vector<Case> cases = {
      {"kiss:/dev/ttyUSB0:9600", LinkKind::kKissSerial, true},
      {"kiss-tcp:localhost:8001", LinkKind::kKissTcp, true},
      {"gpsd:localhost", LinkKind::kGpsd, false},
      {"feed:rotate.example:14580", LinkKind::kFeed, false},
      {"COM1:", LinkKind::kNone, false},
      {"/dev/ttyUSB0", LinkKind::kNone, false},
      {"NONE", LinkKind::kNone, false},
      {"kissing", LinkKind::kNone, false},   // a prefix must end in its colon
      {"KISS:/dev/ttyS0", LinkKind::kNone, false},  // names are read as given
      {"", LinkKind::kNone, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindOfLink(c.name), c.kind) << c.name;
    EXPECT_EQ(IsKissLink(c.name), c.kiss) << c.name;
    EXPECT_EQ(IsLinkName(c.name), c.kind != LinkKind::kNone) << c.name;
  }
}

TEST(LinkNames, FeedAddressGetsItsPrefixOnce) {
  EXPECT_EQ(FeedLinkName("rotate.example:14580"), "feed:rotate.example:14580");
  EXPECT_EQ(FeedLinkName("feed:rotate.example:14580"), "feed:rotate.example:14580");
  EXPECT_EQ(FeedLinkName(""), "feed:");
}

}  // namespace
}  // namespace zolt::link

// What the message tests share: a station on the link tests' virtual clock
// with a memory TNC in converse mode that records every packet sent,
// received lines through DoRcvPkt, keys through the dispatcher.
#pragma once

#include <string>
#include <vector>

#include "../link/link_fixture.h"
#include "base/state.h"
#include "core/keys.h"
#include "decode/receive.h"
#include "platform/host.h"

namespace zolt::decode::testing {

class MessageTest : public link::testing::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    platform::host().ega.SetTextRows(25);
    tnc_ = &InstallFakeTnc();
    tnc_->command_mode = false;  // converse mode: every line is a packet
    station.xmt_on = base::kTrue;
  }
  const std::vector<std::string>& packets() const { return tnc_->packets; }
  void Receive(const std::string& line) { DoRcvPkt(line); }
  // Queues an own line as ComposeMessage leaves it.
  void Queue(const std::string& line, float due, float interval = 8) {
    const int n = static_cast<int>(station.out_msg_count) + 1;
    station.out_msg_count = static_cast<float>(n);
    station.out_msg_lines[n] = line;
    station.msg_next_xmit[n] = due;
    station.msg_interval[n] = interval;
  }
  void Keys(const std::string& keys) {
    TypeKeys(keys);
    while (platform::host().keyboard.Available()) core::DispatchKeys();
  }
  bool Heard(double hz, double ticks) const {
    for (const auto& tone : speaker().tones())
      if (tone == platform::Tone{hz, ticks}) return true;
    return false;
  }
  link::testing::FakeTnc* tnc_ = nullptr;
};

}  // namespace zolt::decode::testing

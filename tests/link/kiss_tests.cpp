// The KISS codec, the text-TNC model behind a KISS TNC or the feed, and a
// KISS TNC fed bytes as a TNC sends them: in pieces, several frames at once,
// and with every kind of broken frame between good ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/state.h"
#include "decode/receive.h"
#include "link/kiss.h"
#include "link/kiss_tnc.h"
#include "link/net_links.h"
#include "link/tnc_emulation.h"
#include "link_fixture.h"
#include "platform/host.h"

namespace zolt::link {
namespace {

using testing::LinkTest;

// Builds the raw AX.25 bytes of a UI frame, without KISS framing. A refused address fails the test
// through EXPECT but does not stop it, so the caller still gets whatever ax25 holds.
std::string Ui(std::string_view source, std::string_view dest, std::string_view path, std::string_view info) {
  std::string ax25;
  EXPECT_TRUE(kiss::UiFrame(source, dest, path, info, ax25));
  return ax25;
}

// The decoder keeps a partial frame between calls, so a frame may be spread over several calls
// with the same decoder. A frame that came out of the framing whole but yields no monitor line is
// counted here, so dropped() covers both kinds of loss.
std::vector<std::string> Lines(kiss::Decoder& decoder, std::string_view bytes) {
  std::vector<std::string> frames, lines;
  decoder.Take(bytes, frames);
  for (const std::string& f : frames) {
    std::string line;
    if (kiss::MonitorLine(f, line)) {
      lines.push_back(line);
    } else {
      decoder.CountDropped();
    }
  }
  return lines;
}

TEST(Kiss, FramesMadeHereReadBackAsTheMonitorLineATextTncPrints) {
  // The case with 0xC0 and 0xDB in its text needs both bytes escaped on the wire, and its DB DC
  // pair must not come back as a single 0xC0. Its literals are split because a following b or c
  // would be read as one more hex digit of the escape.
  struct Case {
    const char* source;
    const char* path;
    std::string info;
    std::string line;
  } const cases[] = {
      {"N0CALL", "", "hello", "N0CALL>ZOLT:hello"},
      {"W3ABC-15", "RELAY,WIDE2-2", "!3858.70N/07629.50W-", "W3ABC-15>ZOLT,RELAY,WIDE2-2:!3858.70N/07629.50W-"},
      {"k1abc-1", "A,B,C,D,E,F,G,H", "x", "K1ABC-1>ZOLT,A,B,C,D,E,F,G,H:x"},
      {"N0CALL", "", std::string("a\xC0") + "b\xDB" + "c\xDB\xDC", std::string("N0CALL>ZOLT:a\xC0") + "b\xDB" + "c\xDB\xDC"},
      {"N0CALL", "", "text\r", "N0CALL>ZOLT:text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string wire = kiss::Frame(kiss::kData, Ui(c.source, "ZOLT", c.path, c.info));
    // The search starts at 1 to pass the opening FEND, so the next one found has to be the closing
    // byte.
    EXPECT_EQ(wire.find('\xC0', 1), wire.size() - 1) << "no FEND inside the frame";
    kiss::Decoder decoder;
    std::vector<std::string> lines;
    // Byte by byte, as a slow serial line delivers it.
    for (const char byte : wire)
      for (std::string& l : Lines(decoder, std::string(1, byte))) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(decoder.dropped(), 0);
  }
}

TEST(Kiss, RepeatedBitsAndSsidsOfReceivedAddressesShowAsTheTncShowsThem) {
  // Each address takes 7 bytes with its SSID byte last: destination at 0, source at 7, digipeaters
  // from 14. RELAY's SSID byte is therefore 14 + 6 = 20 and that of WIDE-1 is 21 + 6 = 27.
  std::string ax25 = Ui("N0CALL-7", "APZ-3", "RELAY,WIDE-1,TRACE", "!pos");
  // The has-been-repeated bit on the first two digipeaters.
  ax25[14 + 6] = static_cast<char>(ax25[14 + 6] | 0x80);
  ax25[21 + 6] = static_cast<char>(ax25[21 + 6] | 0x80);
  std::string line;
  ASSERT_TRUE(kiss::MonitorLine(ax25, line));
  // Both RELAY and WIDE-1 have the bit set, but only the last repeated digipeater gets the star.
  EXPECT_EQ(line, "N0CALL-7>APZ-3,RELAY,WIDE-1*,TRACE:!pos");
}

TEST(Kiss, MalformedFramesAreDroppedAndCountedBetweenGoodOnes) {
  const std::string good = Ui("N0CALL", "ZOLT", "RELAY", "ok");
  std::string no_end_bit = good;
  // Three addresses fill bytes 0 to 20, and the low bit of byte 20 marks the end of the address
  // field. With it cleared, the control byte, PID and text would be taken for more addresses.
  no_end_bit[20] = static_cast<char>(no_end_bit[20] & ~1);
  std::string bad_control = good, bad_pid = good, lower_case = good;
  // 0x13 ^ 0x10 is 0x03, the UI control byte; the last XOR leaves 0x02, whose clear low bit makes
  // it an information frame.
  bad_control[21] = 0x13 ^ 0x10 ^ 0x01;  // an I frame
  bad_pid[22] = static_cast<char>(0xCF);
  // Address characters travel shifted left by one bit, so this is a proper encoding of a character
  // that callsigns do not allow.
  lower_case[0] = static_cast<char>('z' << 1);
  struct Case {
    const char* name;
    // The wires written out by hand give a length of 2 for their opening, since the zero command
    // byte would otherwise end the literal.
    std::string wire;
  } const cases[] = {
      {"cut short", kiss::Frame(kiss::kData, good.substr(0, 10))},
      {"address field of 20 bytes", kiss::Frame(kiss::kData, good.substr(0, 19) + "\x01" + good.substr(21))},
      {"no end bit", kiss::Frame(kiss::kData, no_end_bit)},
      {"control not UI", kiss::Frame(kiss::kData, bad_control)},
      {"PID not F0", kiss::Frame(kiss::kData, bad_pid)},
      {"bad callsign character", kiss::Frame(kiss::kData, lower_case)},
      {"info over 256", kiss::Frame(kiss::kData, good + std::string(300, 'x'))},
      {"stray FESC", std::string("\xC0\x00", 2) + good.substr(0, 5) + "\xDB" + "A" + good.substr(5) + "\xC0"},
      {"FESC at the end", std::string("\xC0\x00", 2) + good + "\xDB\xC0"},
      {"not a data frame", kiss::Frame(0x06, good)},
      {"endless frame", "\xC0" + std::string(5000, 'A') + "\xC0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new decoder for each case keeps the dropped count to that one broken frame.
    kiss::Decoder decoder;
    const std::string wire = c.wire + std::string(40, '\xC0') + kiss::Frame(kiss::kData, good);
    const std::vector<std::string> lines = Lines(decoder, wire);
    ASSERT_EQ(lines.size(), 1u) << "the good frame after it still comes through";
    EXPECT_EQ(lines[0], "N0CALL>ZOLT,RELAY:ok");
    EXPECT_EQ(decoder.dropped(), 1) << "the FENDs between frames are no frames";
  }
}

TEST(Kiss, OwnFramesRefuseWhatNoAddressCarries) {
  std::string ax25;
  EXPECT_FALSE(kiss::UiFrame("TOOLONGCALL", "ZOLT", "", "x", ax25));
  EXPECT_FALSE(kiss::UiFrame("N0CALL-16", "ZOLT", "", "x", ax25));
  EXPECT_FALSE(kiss::UiFrame("N0CALL", "ZOLT", "A,B,C,D,E,F,G,H,I", "x", ax25));
  EXPECT_FALSE(kiss::UiFrame("N0/CALL", "ZOLT", "", "x", ax25));
}

TEST(TncModel, AnswersAsATextTncAndSendsConverseLinesBeaconsAndParameters) {
  std::vector<std::string> packets;
  std::vector<std::pair<int, int>> parameters;
  // The first callback receives the text of each packet to send, the second each KISS parameter
  // command with its value.
  TncEmulation tnc({[&](const std::string& info) { packets.push_back(info); },
                    [&](uint8_t command, uint8_t value) { parameters.emplace_back(command, value); }});
  EXPECT_EQ(tnc.Take("\x03"), "\r\ncmd:");
  // Six lines ended by a carriage return bring six prompts and no echo; the lines that set no KISS
  // parameter, such as EXP and ~a, are answered like the rest.
  EXPECT_EQ(tnc.Take("EXP on\rMYCALL n0call-9\r~a\rTXD 50\rFULLDUP on\rUN ZOLT VIA RELAY,WIDE\r"),
            "cmd:cmd:cmd:cmd:cmd:cmd:");
  EXPECT_EQ(tnc.Take("UN \r"), "UNPROTO ZOLT VIA RELAY,WIDE\r\ncmd:");
  EXPECT_EQ(tnc.my_call(), "N0CALL-9");
  EXPECT_EQ(parameters, (std::vector<std::pair<int, int>>{{kiss::kTxDelay, 50}, {kiss::kFullDuplex, 1}}));
  EXPECT_TRUE(packets.empty()) << "no command goes out as a packet";

  // The model has no clock of its own and learns the time from Tick, in seconds. This sets it to
  // 1000 before the beacon is started; B E counts in tens of seconds, so 12 makes the beacon due
  // at 1000 + 120 = 1120.
  tnc.Tick(1000);
  tnc.Take("BT /141020/3858.70N/07629.50W-\rB E 12\rconv\r");
  // Only the carriage return ends a converse line; the line feed inside the second one is left out
  // of the packet.
  tnc.Take("first line\rsecond\n line\r");
  EXPECT_EQ(packets, (std::vector<std::string>{"first line", "second line"}));
  tnc.Tick(1119);
  EXPECT_EQ(packets.size(), 2u) << "beacon due 120 s after B E 12";
  tnc.Tick(1120);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[2], "/141020/3858.70N/07629.50W-");
  // Ctrl-C has to come first: in converse mode the two commands would go out as packets.
  tnc.Take("\x03UN ZOLT VIA NONE\rB E 0\rconv\r");
  EXPECT_EQ(tnc.path(), "");
  tnc.Tick(5000);
  EXPECT_EQ(packets.size(), 3u) << "B E 0 stops the beacon";
}

// The stream under a KISS TNC: a memory port the test feeds, that can be
// made to look lost.
struct TestWire : platform::MemorySerialPort {
  bool Lost() const override { return lost; }
  bool lost = false;
};

class KissTncTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // Stands in for the TCP connect: every attempt is counted, and it either fails with an error
    // number and a null port or hands over a new TestWire.
    platform::host().open_socket = [this](const std::string&, int, int& error_number) {
      std::unique_ptr<platform::SerialPort> port;
      ++attempts_;
      if (refuse_) {
        error_number = platform::serial_error::kDeviceUnavailable;
        return port;
      }
      auto wire = std::make_unique<TestWire>();
      // The link owns the port, so wire_ is only a view of the newest one and is good for as long
      // as the link keeps that port. It is taken before the move empties wire.
      wire_ = wire.get();
      port = std::move(wire);
      return port;
    };
    int error = 0;
    tnc_ = OpenLink("kiss-tcp:127.0.0.1:8001", 9600, error);
    ASSERT_TRUE(tnc_);
  }
  std::string ReadAll() { return tnc_->Read(tnc_->Available()); }

  std::unique_ptr<platform::SerialPort> tnc_;
  TestWire* wire_ = nullptr;
  bool refuse_ = false;
  int attempts_ = 0;
};

TEST_F(KissTncTest, BurstsOfFramesAndGarbageGiveTheGoodLinesAndCountTheRest) {
  tnc_->Write("\x03MYCALL N0CALL\rUN ZOLT VIA RELAY\rconv\r");
  // Throws away the prompts, so that later reads hold nothing but lines made from frames.
  ReadAll();
  const std::string a = kiss::Frame(kiss::kData, Ui("W3ABC", "ZOLT", "RELAY", "one"));
  const std::string b = kiss::Frame(0x10, Ui("W3ABC-2", "ZOLT", "", "two"));  // from TNC port 1
  // The 100 FENDs add nothing to the count. The stray escapes follow a closing FEND, so they form
  // a frame of their own, which the opening FEND of b ends; b itself stays whole.
  const std::string burst = a + std::string(100, '\xC0') + std::string("\xC0\x00\x01\x02\xC0", 5) + "\xDB\xDB\xDB" + b;
  wire_->Feed(burst.substr(0, 17));
  EXPECT_EQ(ReadAll(), "") << "half a frame is no line yet";
  wire_->Feed(burst.substr(17));
  EXPECT_EQ(ReadAll(), "W3ABC>ZOLT,RELAY:one\rW3ABC-2>ZOLT:two\r");
  EXPECT_EQ(station.kiss_frames_heard, 2);
  EXPECT_EQ(station.kiss_frames_dropped, 2) << "the short frame, and the one the stray escapes broke";

  tnc_->Write(":W3ABC    :hi{1\r");
  EXPECT_EQ(wire_->written(), kiss::Frame(kiss::kData, Ui("N0CALL", "ZOLT", "RELAY", ":W3ABC    :hi{1")));
}

// A position carried in the destination whose information bytes include
// 0x1C-0x1F comes from a KISS TNC with those bytes as they were sent, and
// the station decodes it; what it keeps holds no control character.
TEST_F(KissTncTest, DestinationEncodedBytesReachTheDecoderAsSent) {
  tnc_->Write("\x03MYCALL N0CALL\rUN ZOLT VIA RELAY\rconv\r");
  ReadAll();
  const std::string info = "`JB\x1c\x1c \x1c[/walking";
  wire_->Feed(kiss::Frame(kiss::kData, Ui("N0TSH", "RSS30S", "WIDE1-1", info)));
  // ReceiveLines reads the host's TNC port, so the link moves there and tnc_ is null from here on.
  platform::host().tnc_port = std::move(tnc_);
  decode::ReceiveLines();
  ASSERT_EQ(station.posit_count, 1);
  // Entry 0 is the station's own record, so the first station heard is entry 1. Each information
  // byte carries its value plus 28: J (74) gives 46 degrees, B (66) 38 minutes and 0x1C (28) 0
  // hundredths, hence 04638.00W. A blank (32) in place of that 0x1C would read as 4 hundredths, so
  // blanking has to wait until after decoding.
  EXPECT_EQ(station.posit_list[1].Get(1, 52), "N0TSH     141020 !******/2333.03S/04638.00W[000/000 ");
  // Three 0x1C bytes and one real blank show as four blanks.
  EXPECT_EQ(station.view_ring[0], "N0TSH>RSS30S,WIDE1-1:`JB    [/walking");
}

TEST_F(KissTncTest, ALostConnectionComesBackAfterGrowingWaitsWithItsParameters) {
  tnc_->Write("\x03TXD 30\r");
  ASSERT_EQ(attempts_, 1);
  EXPECT_EQ(wire_->written(), kiss::Frame(kiss::kTxDelay, "\x1E"));
  EXPECT_EQ(ReadAll(), "\r\ncmd:cmd:");
  EXPECT_NE(station.tnc_link_state.find(" up"), std::string::npos) << station.tnc_link_state;

  wire_->lost = true;
  refuse_ = true;
  // The link has no thread to notice the loss in this test; looking at the port with Available is
  // what makes it check the stream and, later, try again.
  tnc_->Available();
  EXPECT_NE(station.tnc_link_state.find("lost, retry in 1 s"), std::string::npos) << station.tnc_link_state;
  tnc_->Write("\x03");
  EXPECT_EQ(ReadAll(), "") << "a TNC that is not there does not answer";
  std::vector<int> attempts_at;
  // 32 quarters are 8 s. Attempts fall at 4, 4 + 8 = 12 and 12 + 16 = 28; the next wait of 8 s
  // would end at 60, outside the loop.
  for (int quarter = 1; quarter <= 32; ++quarter) {
    testing::AdvanceClock(0.25);
    const int before = attempts_;
    tnc_->Available();
    if (attempts_ != before) attempts_at.push_back(quarter);
  }
  // Waits of 1, 2 and 4 s after the loss (in quarters of a second).
  EXPECT_EQ(attempts_at, (std::vector<int>{4, 12, 28})) << station.tnc_link_state;
  refuse_ = false;
  // Moves the clock from quarter 32 to 64, past the attempt due at 60.
  testing::AdvanceClock(8);
  tnc_->Available();
  ASSERT_FALSE(wire_->lost) << "a new stream";
  // The new wire starts with an empty record, so equality shows that the link sent the delay again
  // by itself, once and with nothing else.
  EXPECT_EQ(wire_->written(), kiss::Frame(kiss::kTxDelay, "\x1E")) << "the parameters go to the new TNC";
  tnc_->Write("\x03");
  EXPECT_EQ(ReadAll(), "\r\ncmd:");
}

}  // namespace
}  // namespace zolt::link

// The script language of headless runs and the driver that plays it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/script.h"

namespace zolt::platform {
namespace {

// Gives the message of the ScriptError that parsing throws, or an empty string when the text
// parses. A bad line that is wrongly accepted therefore fails its case by comparing "" with the
// message wanted.
std::string ParseError(const std::string& text) {
  try {
    ParseScript(text, "t.zs");
  } catch (const ScriptError& e) {
    return e.what();
  }
  return "";
}

TEST(ScriptParse, RejectsBadLinesWithFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"wait 1\nfrobnicate\n", "t.zs:2: unknown command \"frobnicate\""},
      {"# c\nkey Hyper\n", "t.zs:2: unknown key name \"Hyper\""},
      {"wait soon\n", "t.zs:1: bad wait, want a number of seconds"},
      {"wait -1\n", "t.zs:1: bad wait, want a number of seconds"},
      {"clock 2026-13-01 00:00:00\n", "t.zs:1: bad clock, want YYYY-MM-DD HH:MM:SS"},
      {"wait 1\nclock 2026-01-01 00:00:00\n", "t.zs:2: clock must be the first command"},
      {"screenshot\n", "t.zs:1: screenshot needs a file name"},
      {"quit now\n", "t.zs:1: quit takes no argument"},
      {"wait 1\ndigipeat 1\n", "t.zs:2: digipeat must come before the other commands"},
      {"digipeat soon\n", "t.zs:1: bad digipeat, want a number of seconds"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseError(c.text), c.error) << c.text;
}

TEST(ScriptParse, KeepsTypedTextAsWrittenAndSkipsComments) {
  Script s = ParseScript(
      "clock 2026-12-22 23:59:58\n# comment\n\ntype  two blanks \ntnc W3A>ZOLT:!hi \nkey Alt-X\nquit\n", "t.zs");
  std::vector<ScriptCommand> commands;
  for (ScriptCommand c; s.Next(c);) commands.push_back(c);
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(s.start().year, 2026);
  EXPECT_EQ(s.start().hour, 23);
  EXPECT_EQ(s.start().second, 58);
  EXPECT_EQ(commands[0].argument, " two blanks ");
  EXPECT_EQ(commands[1].argument, "W3A>ZOLT:!hi ");
  EXPECT_EQ(commands[2].line, 6);
}

TEST(ScriptParse, SettingsComeBeforeTheCommandsInEitherOrder) {
  Script s = ParseScript("digipeat 1.5\nclock 2026-12-22 10:00:00\nwait 1\n", "t.zs");
  EXPECT_EQ(s.start().hour, 10);
  EXPECT_EQ(s.digipeat_delay_s(), 1.5);
  ScriptCommand c;
  ASSERT_TRUE(s.Next(c));
  EXPECT_EQ(c.verb, "wait");
  EXPECT_FALSE(s.Next(c));
  // Without a `digipeat` line the delay is absent and tests false.
  EXPECT_FALSE(ParseScript("wait 1\n", "t.zs").digipeat_delay_s());
}

// A script file is checked whole before anything runs, then played a
// command at a time from the file, with the line numbers of the file.
TEST(ScriptLoad, ChecksTheWholeFileThenPlaysItInOrder) {
  const std::string path = ::testing::TempDir() + "zolt-script-load.zs";
  // The ASSERT inside leaves only this lambda, not the test. Binary mode keeps the mixed \r\n and
  // \n line ends exactly as written.
  const auto write = [&](const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  std::string text = "clock 2026-12-22 10:00:00\r\n";
  for (int i = 0; i < 5000; ++i) text += "tnc W3A>ZOLT:line " + std::to_string(i) + "\r\nwait 2.5\n";
  write(text + "dump end.txt");  // no line end after the last command
  Script script = LoadScript(path);
  EXPECT_EQ(script.start().hour, 10);
  ScriptCommand c;
  int commands = 0;
  while (script.Next(c)) {
    // Line i of the loop above gives command 2i, counted from 0, so 9998 is the last `tnc`, number
    // 4999. Its argument must not carry the \r of its line end.
    if (commands == 9998) {
      EXPECT_EQ(c.argument, "W3A>ZOLT:line 4999");
    }
    ++commands;
  }
  EXPECT_EQ(commands, 10001);
  EXPECT_EQ(c.verb, "dump");
  EXPECT_EQ(c.line, 10002);

  write(text + "frobnicate\n");
  try {
    LoadScript(path);
    ADD_FAILURE() << "a bad last line loads";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), path + ":10002: unknown command \"frobnicate\"");
  }
  std::remove(path.c_str());
  // The file is gone by now, so one that cannot be opened must also raise ScriptError.
  EXPECT_THROW(LoadScript(path), ScriptError);
}

TEST(ScriptSent, ShowsControlCharacters) {
  // A carriage return is shown as the two characters \r followed by a real line break; other
  // control characters use caret notation.
  EXPECT_EQ(ShowSent(std::string("\x03") + "K\rMYCALL N0CALL\r"), "^CK\\r\nMYCALL N0CALL\\r\n");
  EXPECT_EQ(ShowSent("a\x1b\x7f"), "a^[^?");
}

// The host is shared by the whole test program, so Play clears the quit request and any keys an
// earlier test left behind.
class ScriptDriverTest : public ::testing::Test {
 protected:
  void Play(const std::string& text) {
    ScriptDriver::Install(host(), ParseScript(text, "t.zs"), [] { return std::string("X=1\n"); });
    host().quit_requested = false;
    host().keyboard.Clear();
  }
  // Tests compare differences of this value, so none of them may run across midnight. At 10:00 a
  // float steps by about 0.004 s, which the 0.01 tolerances allow for.
  float Now() const { return host().clock->SecondsSinceMidnight(); }
};

TEST_F(ScriptDriverTest, WaitPassesVirtualTimeInSteps) {
  Play("clock 2026-01-01 10:00:00\nwait 12\n");
  const float start = Now();
  int idles = 0;
  // The cap on idles turns a script that never ends into a failure instead of a hang.
  while (!host().quit_requested && idles < 1000) {
    host().driver->Idle(5);
    ++idles;
  }
  EXPECT_NEAR(Now() - start, 12.0f, 0.01f);
  EXPECT_EQ(idles, 4);  // 5 + 5 + 2, then the end of the script
}

TEST_F(ScriptDriverTest, KeysAreReadBeforeTheScriptGoesOn) {
  Play("key a\ntype bc\nwait 1\n");
  host().driver->Idle(1);
  EXPECT_EQ(host().keyboard.Read(), "a");
  host().driver->Idle(1);
  host().driver->Idle(1);  // "b" and "c" wait: the script does not move on
  EXPECT_EQ(host().keyboard.Read(), "b");
  EXPECT_EQ(host().keyboard.Read(), "c");
  EXPECT_FALSE(host().quit_requested);
}

TEST_F(ScriptDriverTest, SleepCountsAgainstAWait) {
  Play("wait 10\n");
  host().driver->Idle(1);  // starts the wait, one second passes
  const float t = Now();
  host().driver->Sleep(4);
  EXPECT_NEAR(Now() - t, 4.0f, 0.01f);
  int idles = 0;
  // One second of Idle and four of Sleep leave five of the ten, so Idle(10) may pass only those
  // five: 4 + 5 = 9 after `t`. If Sleep were not counted, the result would be 13.
  while (!host().quit_requested) {
    host().driver->Idle(10);
    ++idles;
  }
  EXPECT_NEAR(Now() - t, 9.0f, 0.01f);
}

TEST_F(ScriptDriverTest, PortsKeepTheirLinesAcrossReopening) {
  Play("tnc W1AW>ZOLT:hello\n");
  // Starting from -1 shows that opening a port really sets the error to 0.
  int err = -1;
  auto tnc = host().open_port("COM1:", 9600, err);
  auto aux = host().open_port("COM2:", 4800, err);
  EXPECT_EQ(err, 0);
  host().driver->Idle(1);
  EXPECT_EQ(tnc->Read(100), "W1AW>ZOLT:hello\r");
  tnc->Write("MYCALL X\r");
  // The first port is closed before COM1: is opened again, yet the text written through both must
  // end up in one record. The cast below holds because Play installed a ScriptDriver.
  tnc.reset();
  auto again = host().open_port("COM1:", 9600, err);
  again->Write("K\r");
  EXPECT_EQ(static_cast<ScriptDriver&>(*host().driver).tnc_line().written(), "MYCALL X\rK\r");
  EXPECT_EQ(aux->Available(), 0);
}

// With `digipeat`, the TNC line answers as a text TNC and each packet sent
// through a path comes back repeated by its first digipeater, after the
// delay and not before; a packet with no digipeater in its path does not.
TEST_F(ScriptDriverTest, DigipeatedLineRepeatsEachOwnPacketAfterItsDelay) {
  Play("digipeat 2\nwait 10\ntnc W1AW>ZOLT,RELAY*:heard\nwait 10\n");
  int err = -1;
  auto tnc = host().open_port("COM1:", 9600, err);
  // Control-C, MYCALL and UN each bring a prompt; conv brings none, and the text after it goes out
  // as a packet.
  tnc->Write("\x03MYCALL N0ZLT\rUN ZOLT VIA RELAY,WIDE\rconv\r@221405/own position\r");
  EXPECT_EQ(tnc->Read(1000), "\r\ncmd:cmd:cmd:");
  host().driver->Idle(1);
  EXPECT_EQ(tnc->Read(1000), "") << "not before its delay";
  host().driver->Idle(1);
  EXPECT_EQ(tnc->Read(1000), "N0ZLT>ZOLT,RELAY*,WIDE:@221405/own position\r\n");
  // This packet has no path. A repeat of it would be due two seconds later, well before the
  // script's `wait 10` ends, so it would show up ahead of the heard line.
  tnc->Write("\x03UN ZOLT\rconv\rdirect\r");
  while (!host().quit_requested) host().driver->Idle(1);
  EXPECT_EQ(tnc->Read(1000), "\r\ncmd:cmd:W1AW>ZOLT,RELAY*:heard\r\n");
}

}  // namespace
}  // namespace zolt::platform

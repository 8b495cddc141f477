// Key names of the script language, the Alt-letter scan codes and the queue of typed keys.
#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace zolt::platform {
namespace {

// Checks that key names turn into key strings and back, that Alt letters get their scan codes, and
// that typed keys queue in order. A key with a character is that character as a string; other keys
// are whatever ExtendedKey builds from the scan code, which this helper shortens for the tables.
// The same strings pass through name lookup and the Keyboard queue.
std::string Ext(int scan_code) { return ExtendedKey(scan_code); }

TEST(KeyNames, EveryNameGivesItsPcKey) {
  struct Case {
    const char* name;
    std::string key;
  } cases[] = {
      {"a", "a"},
      {"A", "A"},
      {"#", "#"},
      {"~", "~"},
      {" ", " "},
      {"Enter", "\r"},
      {"Esc", "\x1b"},
      {"Tab", "\t"},
      {"Space", " "},
      {"Backspace", "\b"},
      {"Ins", Ext(82)},
      {"Del", Ext(83)},
      {"Home", Ext(71)},
      {"End", Ext(79)},
      {"PgUp", Ext(73)},
      {"PgDn", Ext(81)},
      {"Ctrl-PgUp", Ext(132)},
      {"Ctrl-PgDn", Ext(118)},
      {"Up", Ext(72)},
      {"Down", Ext(80)},
      {"Left", Ext(75)},
      {"Right", Ext(77)},
      {"F1", Ext(59)},
      {"F3", Ext(61)},
      {"F7", Ext(65)},
      {"F9", Ext(67)},
      {"F10", Ext(68)},
      {"Alt-A", Ext(30)},
      {"Alt-B", Ext(48)},
      {"Alt-E", Ext(18)},
      {"Alt-F", Ext(33)},
      {"Alt-S", Ext(31)},
      {"Alt-T", Ext(20)},
      {"Alt-Q", Ext(16)},
      {"Alt-P", Ext(25)},
      {"Alt-L", Ext(38)},
      {"Alt-Z", Ext(44)},
      {"Alt-M", Ext(50)},
      {"Ctrl-A", "\x01"},
      {"Ctrl-N", "\x0e"},
      {"Ctrl-Z", "\x1a"},
      // Names are not case-sensitive.
      {"enter", "\r"},
      {"ESC", "\x1b"},
      {"pgdn", Ext(81)},
      {"ctrl-pgup", Ext(132)},
      {"f2", Ext(60)},
      {"alt-x", Ext(45)},
      {"CTRL-n", "\x0e"},
  };
  for (const auto& c : cases) {
    const auto key = KeyFromName(c.name);
    // Must stop the test here, since the next line reads the value of the optional.
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
    // Every key reads back under a name that parses to it again.
    EXPECT_EQ(KeyFromName(KeyName(c.key)), c.key) << c.name;
  }
}

TEST(KeyNames, KeysWithoutANameSayWhatTheyAre) {
  EXPECT_EQ(KeyName("\r"), "Enter");  // not Ctrl-M
  EXPECT_EQ(KeyName("\b"), "Backspace");
  EXPECT_EQ(KeyName(Ext(84)), "scan 84");  // Shift-F1
  // Codes 1 to 26 belong to Ctrl-A to Ctrl-Z and 27 is Esc, so 28 is the first control code left
  // without a name.
  EXPECT_EQ(KeyName(std::string(1, '\x1c')), "code 28");
}

TEST(KeyNames, UnknownNamesAreRefused) {
  // Names must fit exactly: no leading zero, trailing blank or other separator. A raw tab is
  // refused although "Tab" gives that same character, so a single character names itself only when
  // it is printable.
  for (const char* name : {"", "F0", "F11", "F01", "F1 ", "Alt-", "Alt-1", "Alt-AB", "Ctrl-", "Ctrl-1",
                           "Ctrl+A", "Enterr", "Page Up", "ab", "\x7f", "\t", "Alt A"})
    EXPECT_FALSE(KeyFromName(name).has_value()) << '"' << name << '"';
}

TEST(AltLetters, FollowThePcLetterRows) {
  const std::string rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const int first[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      // The scan code is the row's first code plus the position: 'E' is at position 2 in the row
      // starting at 16, which gives 18, as for Alt-E in the table above.
      EXPECT_EQ(AltLetterScan(rows[r][i]), first[r] + static_cast<int>(i)) << rows[r][i];
      // Adding 32 makes an ASCII capital lower case: 'Q' (81) becomes 'q' (113).
      EXPECT_EQ(AltLetterScan(static_cast<char>(rows[r][i] + 32)), first[r] + static_cast<int>(i));
    }
  // 0 is the answer for a character that is not a letter.
  EXPECT_EQ(AltLetterScan('1'), 0);
}

TEST(KeyboardQueue, KeysComeOutInTheOrderTyped) {
  Keyboard keyboard;
  EXPECT_FALSE(keyboard.Available());
  // Reading an empty queue returns an empty string at once and does not wait for a key.
  EXPECT_EQ(keyboard.Read(), "");
  keyboard.Push("x");
  keyboard.Push(Ext(scan::kF1));
  keyboard.Push("\r");
  EXPECT_TRUE(keyboard.Available());
  EXPECT_EQ(keyboard.Read(), "x");
  EXPECT_EQ(keyboard.Read(), Ext(59));
  EXPECT_EQ(keyboard.Read(), "\r");
  EXPECT_EQ(keyboard.Read(), "");
  keyboard.Push("a");
  keyboard.Clear();
  EXPECT_FALSE(keyboard.Available());
}

}  // namespace
}  // namespace zolt::platform

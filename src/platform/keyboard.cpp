// Keys in the PC form: the Alt-letter scan codes, the key names of the
// script language, and the queue of typed keys.
#include "platform/keyboard.h"

#include <cctype>
#include <vector>

namespace zolt::platform {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

struct NamedKey {
  std::string_view name;
  Key key;
};

const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> kKeys = {
      {"Enter", "\r"},
      {"Esc", "\x1b"},
      {"Tab", "\t"},
      {"Space", " "},
      {"Backspace", "\b"},
      {"Ins", ExtendedKey(scan::kIns)},
      {"Del", ExtendedKey(scan::kDel)},
      {"Home", ExtendedKey(scan::kHome)},
      {"End", ExtendedKey(scan::kEnd)},
      {"PgUp", ExtendedKey(scan::kPgUp)},
      {"PgDn", ExtendedKey(scan::kPgDn)},
      {"Ctrl-PgUp", ExtendedKey(scan::kCtrlPgUp)},
      {"Ctrl-PgDn", ExtendedKey(scan::kCtrlPgDn)},
      {"Up", ExtendedKey(scan::kUp)},
      {"Down", ExtendedKey(scan::kDown)},
      {"Left", ExtendedKey(scan::kLeft)},
      {"Right", ExtendedKey(scan::kRight)},
  };
  return kKeys;
}

// "F1".."F10" -> 1..10; 0 otherwise.
int FunctionKeyNumber(std::string_view name) {
  // At most two characters can follow the F, which keeps n under 100.
  if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f')) return 0;
  int n = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  // The test on the first digit refuses "F01", which would otherwise pass as 1; "F12" fails the
  // upper bound.
  return n >= 1 && n <= 10 && name[1] != '0' ? n : 0;
}

// The letter of "Alt-X" or "Ctrl-X" for the given prefix, or 0.
char PrefixedLetter(std::string_view name, std::string_view prefix) {
  // The length is compared first, so exactly one character is left after the prefix and "Alt-F1"
  // gives 0.
  if (name.size() != prefix.size() + 1 || !SameLetters(name.substr(0, prefix.size()), prefix)) return 0;
  const unsigned char letter = name.back();
  return std::isalpha(letter) ? static_cast<char>(std::toupper(letter)) : 0;
}

}  // namespace

// Finds the letter, in either case, in its row and adds its place to the row's first code: D is at
// 2 in the row from 30, giving 32. Anything but a letter gives 0.
int AltLetterScan(char letter) {
  // The letter rows of the PC keyboard, each with the scan code of its first key.
  static constexpr struct {
    std::string_view letters;
    int first_scan;
  } kRows[] = {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const auto& row : kRows) {
    const auto at = row.letters.find(upper);
    if (at != std::string_view::npos) return row.first_scan + static_cast<int>(at);
  }
  return 0;
}

std::optional<Key> KeyFromName(std::string_view name) {
  // One character stands for itself with its case kept, so "F" is a letter and not a short
  // function key. Control characters and bytes from 0x7f up are refused here.
  if (name.size() == 1) {
    const unsigned char c = name[0];
    if (c >= 0x20 && c < 0x7f) return Key(1, name[0]);
    return std::nullopt;
  }
  for (const auto& named : NamedKeys())
    if (SameLetters(name, named.name)) return named.key;
  // F3 gives 59 + 3 - 1 = 61.
  if (const int f = FunctionKeyNumber(name)) return ExtendedKey(scan::kF1 + f - 1);
  if (const char letter = PrefixedLetter(name, "Alt-")) return ExtendedKey(AltLetterScan(letter));
  // N gives 14. M gives 13, the same key as Enter, and KeyName reads it back as "Enter".
  if (const char letter = PrefixedLetter(name, "Ctrl-")) return Key(1, static_cast<char>(letter - 'A' + 1));
  return std::nullopt;
}

std::string KeyName(const Key& key) {
  // The table goes before the Ctrl range below because codes 8, 9 and 13 lie in both: the Tab key
  // must read "Tab", not "Ctrl-I".
  for (const auto& named : NamedKeys())
    if (named.key == key) return std::string(named.name);
  if (IsExtended(key)) {
    const int scan_code = static_cast<unsigned char>(key[1]);
    if (scan_code >= scan::kF1 && scan_code < scan::kF1 + 10)
      return "F" + std::to_string(scan_code - scan::kF1 + 1);
    // Undoes AltLetterScan by trying the 26 letters, so the rows are written down in one place.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
      if (AltLetterScan(letter) == scan_code) return std::string("Alt-") + letter;
    return "scan " + std::to_string(scan_code);
  }
  if (key.size() == 1) {
    const unsigned char c = key[0];
    if (c >= 1 && c <= 26) return std::string("Ctrl-") + static_cast<char>('A' + c - 1);
    if (c >= 0x20 && c < 0x7f) return key;
  }
  // An empty key reads "code 0".
  return "code " + std::to_string(key.empty() ? 0 : static_cast<unsigned char>(key[0]));
}

Key Keyboard::Read() {
  if (queue_.empty()) return "";
  Key key = std::move(queue_.front());
  queue_.pop_front();
  return key;
}

}  // namespace zolt::platform

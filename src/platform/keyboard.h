// Keys in the PC form: a one-character string for an ordinary key, or a zero
// byte followed by the scan code for an extended key (arrows, function keys,
// Alt letters). An empty string means no key.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace zolt::platform {

using Key = std::string;

// Scan codes of the extended keys the station uses.
namespace scan {
constexpr int kF1 = 59;  // F1..F10 are 59..68
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
constexpr int kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr int kCtrlPgUp = 132, kCtrlPgDn = 118;
}  // namespace scan

inline Key ExtendedKey(int scan_code) { return Key{'\0', static_cast<char>(scan_code)}; }
inline bool IsExtended(const Key& key) { return key.size() == 2 && key[0] == '\0'; }

// Alt-letter scan codes (Alt-A is 30, Alt-Q 16, ...).
int AltLetterScan(char letter);

// Parses a key name of the script language ("Enter", "F3", "Alt-X", "Ctrl-N",
// "a") into a key; nullopt for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
// The name of a key in that language ("Enter", "F3", "Alt-X", "Ctrl-N",
// "a"); keys the language has no name for read "scan N" or "code N".
std::string KeyName(const Key& key);

// The queue of keys typed and not yet read, filled by the window or a script.
class Keyboard {
 public:
  void Push(const Key& key) { queue_.push_back(key); }
  bool Available() const { return !queue_.empty(); }
  // The next key, or "" when none is waiting (never blocks).
  Key Read();
  void Clear() { queue_.clear(); }
  // Set while a prompt takes typed text, so that a paste types only there.
  bool text_wanted() const { return text_wanted_; }
  void set_text_wanted(bool wanted) { text_wanted_ = wanted; }

 private:
  std::deque<Key> queue_;
  bool text_wanted_ = false;
};

}  // namespace zolt::platform

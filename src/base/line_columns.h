// Column access to a received line by 1-based column, as every monitor-line
// test is written. A column outside the line reads as the character 0 (which
// equals none of the characters the tests look for) and a field beyond the
// end is cut, so no test can reach past the text, whatever arrived.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/record.h"

namespace zolt::base {

inline char Col(std::string_view line, int column) {
  return column >= 1 && column <= static_cast<int>(line.size()) ? line[column - 1] : '\0';
}

// Columns column..column+width-1 (cut at the end of the line).
inline std::string_view Mid(std::string_view line, int column, int width) { return base::Field(line, column, width); }

// The line from `column` to its end.
inline std::string_view MidFrom(std::string_view line, int column) {
  return base::Field(line, column < 1 ? 1 : column, static_cast<int>(line.size()));
}

// Column of the first `ch` at or after `from`, 0 when there is none.
inline int Instr(std::string_view line, int from, char ch) {
  if (from < 1) from = 1;
  if (from > static_cast<int>(line.size())) return 0;
  const std::size_t at = line.find(ch, static_cast<std::size_t>(from - 1));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Whether `c` is one of the few characters of `set`, looked for in place
// (a library search costs more than these sets are long).
inline bool IsOneOf(char c, std::string_view set) {
  if (c == '\0') return false;
  for (const char member : set)
    if (member == c) return true;
  return false;
}

inline char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The last n characters of a text (all of it when shorter, none for n <= 0).
inline std::string_view Right(std::string_view text, int n) {
  if (n <= 0) return {};
  return text.size() <= static_cast<std::size_t>(n) ? text : text.substr(text.size() - n);
}

// Control characters (codes below 32 and 127) become blanks: received text
// that is kept, shown or sent on stays text. Nearly every line holds none,
// so eight characters at a time are tested for one first.
inline void BlankControls(std::string& text) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  const auto blank_some = [](char* first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto u = static_cast<unsigned char>(first[i]);
      if (u < 0x20 || u == 0x7F) first[i] = ' ';
    }
  };
  char* chars = text.data();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, chars + i, sizeof word);
    // A high bit set where a byte is below 32, or is 127 (the word XOR 127s
    // has a zero byte there); characters above 127 are never flagged.
    const uint64_t below_blank = (word - 0x20 * kOnes) & ~word & kHighBits;
    const uint64_t delete_char = ((word ^ (0x7F * kOnes)) - kOnes) & ~(word ^ (0x7F * kOnes)) & kHighBits;
    if (below_blank | delete_char) blank_some(chars + i, 8);
  }
  blank_some(chars + i, text.size() - i);
}

inline bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace zolt::base

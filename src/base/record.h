// Fixed-length, blank-padded text records addressed by 1-based column and
// width. Every table record of the station is one of these: a record never
// changes length, a longer text is cut and a shorter one padded.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/number.h"

namespace zolt::base {

// Cuts or pads `text` with blanks to exactly `width` characters.
std::string Fit(std::string_view text, std::size_t width);

// The field at 1-based `column` of `width` characters; the part beyond the
// end of `text` reads as nothing (the result may be shorter than width).
// Inline: every test of every received line reads its fields through it.
inline std::string_view Field(std::string_view text, int column, int width) {
  if (column < 1 || width <= 0) return {};
  const std::size_t start = static_cast<std::size_t>(column - 1);
  if (start >= text.size()) return {};
  return text.substr(start, static_cast<std::size_t>(width));
}

template <std::size_t N>
class Record {
 public:
  static constexpr std::size_t kLength = N;

  Record() { chars_.fill(' '); }
  explicit Record(std::string_view text) { Assign(text); }

  // Replaces the whole record: cut at N, padded with blanks.
  void Assign(std::string_view text) {
    chars_.fill(' ');
    Put(1, static_cast<int>(N), text);
  }
  void Blank() { chars_.fill(' '); }

  // The field at 1-based column, `width` characters (cut at the record end).
  std::string_view Get(int column, int width) const { return Field(view(), column, width); }
  // The text from `column` to the end of the record.
  std::string_view From(int column) const { return Field(view(), column, static_cast<int>(N)); }

  // Replaces columns column..column+width-1 with `text`, cut or padded with
  // blanks to the width. Columns outside the record are ignored.
  void Put(int column, int width, std::string_view text) {
    const long first = std::max(0L, static_cast<long>(column) - 1);
    const long last = std::min(static_cast<long>(N), static_cast<long>(column) - 1 + width);  // one past
    if (first >= last) return;
    // Characters of `text` for columns first..last-1; the rest of the field is blank.
    const long skipped = first - (static_cast<long>(column) - 1);
    const long available = std::max(0L, static_cast<long>(text.size()) - skipped);
    const long copied = std::min(available, last - first);
    if (copied > 0) std::copy_n(text.data() + skipped, copied, chars_.begin() + first);
    std::fill(chars_.begin() + first + std::max(0L, copied), chars_.begin() + last, ' ');
  }
  // Character at a 1-based column (blank outside the record).
  char At(int column) const { return column >= 1 && column <= static_cast<int>(N) ? chars_[column - 1] : ' '; }
  void SetAt(int column, char c) {
    if (column >= 1 && column <= static_cast<int>(N)) chars_[column - 1] = c;
  }

  std::string_view view() const { return std::string_view(chars_.data(), N); }
  std::string str() const { return std::string(view()); }
  // The record without its trailing blanks.
  std::string_view Trimmed() const { return RTrim(view()); }
  bool IsBlank() const { return Trimmed().empty(); }
  bool operator==(const Record&) const = default;

 private:
  std::array<char, N> chars_;
};

using Record80 = Record<80>;
using Record120 = Record<120>;
using Record64 = Record<64>;

}  // namespace zolt::base

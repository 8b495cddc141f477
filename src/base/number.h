// The number and text forms the station reads and writes everywhere: the
// numeric value of a text, the printed form of a single-precision number,
// INT, zero-padded fields and the reseedable uniform random number.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zolt::base {

// Numeric value of a text: leading blanks skipped, an optional sign, digits
// with at most one decimal point and an optional exponent (E or D); reading
// stops at the first character that cannot continue the number. A text with
// no digits reads 0.
double Val(std::string_view text);

// The text of a number: "-" or a blank, then the digits of the value to at
// most 7 significant digits (no leading zero before the point, no trailing
// zeros, E notation for very large or small values).
std::string Str(double value);
// The printed form: Str followed by one trailing blank (" 750 ").
std::string NumForm(double value);

// The largest whole number not above x.
double Int(double x);
// Whole number nearest x, halves to even (the rounding of integer fields).
long RoundHalfEven(double x);

// Whole number nearest x, halves away from zero, as std::lround gives it;
// inline, without the library call, for the indexes and pixel positions
// rounded several times for every received line.
inline long RoundHalfAway(double x) {
  if (!(x > -1e15 && x < 1e15)) return std::lround(x);
  long whole = static_cast<long>(x);                      // toward zero
  const double fraction = x - static_cast<double>(whole);  // exact at this size
  if (fraction >= 0.5) ++whole;
  else if (fraction <= -0.5) --whole;
  return whole;
}

// Whole number of x toward zero, as INT gives it for positive values, for
// numbers that come from received or typed text: a value beyond the range
// of int is held at its end and an undefined one reads 0, where a plain
// conversion would be undefined ("7e9" in a three-digit field).
inline int TruncatedInt(double x) {
  constexpr double kTop = 2147483647.0, kBottom = -2147483648.0;
  if (!(x == x)) return 0;
  if (x >= kTop) return 2147483647;
  if (x <= kBottom) return -2147483647 - 1;
  return static_cast<int>(x);
}

// The last `width` digits of "000..." + digits of the whole number n
// (ZeroPad(7, 3) is "007").
std::string ZeroPad(long n, int width);

// A count or index kept as a number, as a whole number (rounded half to
// even, as the state's counters are rounded on use).
inline int Index(float value) { return static_cast<int>(RoundHalfEven(value)); }
// The same held to 0..top, so a damaged counter can never reach past a table.
inline int CountWithin(float value, int top) {
  const int i = Index(value);
  return i < 0 ? 0 : (i > top ? top : i);
}

// Uniform random numbers in [0, 1), reseedable for repeatable runs.
void Randomize(uint32_t seed);
float Rnd();

// Whether two texts are the same, compared in place: screen names and tags
// are compared several times for every received line, and they are a few
// characters long.
inline bool SameText(std::string_view text, std::string_view other) {
  if (text.size() != other.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != other[i]) return false;
  return true;
}

// Sets a text the state keeps (a tag, a trace) to `value`. A value no
// longer than the text is written over it in place: tags are set several
// times for every received line, nearly always to one of the same length.
inline void SetText(std::string& text, std::string_view value) {
  if (value.size() > text.size()) {
    text.assign(value);
    return;
  }
  if (!value.empty()) std::memmove(text.data(), value.data(), value.size());
  text.resize(value.size());
}

// Upper-case copy of a text (ASCII letters only).
std::string Upper(std::string_view text);
// Whether the upper-case copy of `text` would be `upper`, compared in place.
inline bool UpperIs(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[i]) return false;
  }
  return true;
}
// Text without trailing blanks; without leading blanks.
std::string_view RTrim(std::string_view text);
std::string_view LTrim(std::string_view text);
std::string_view Trim(std::string_view text);

}  // namespace zolt::base

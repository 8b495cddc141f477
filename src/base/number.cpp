// Number and text forms shared by every record reader and writer.
#include "base/number.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace zolt::base {

namespace {

bool IsExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The general reading: any number of digits and an exponent.
double GatheredValue(std::string_view text) {
  // The number is gathered into a small buffer (no allocation: this runs for
  // every field of every received line); digits past its size cannot change
  // a single-precision value, so they are counted as zeros or dropped.
  char digits[80];
  std::size_t n = 0;
  long extra_whole_digits = 0;
  const auto put = [&](char c) {
    if (n + 1 < sizeof digits - 8) {
      digits[n++] = c;
      return true;
    }
    return false;
  };
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) put(text[i++]);
  bool any_digit = false;
  bool seen_point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (!put(c) && !seen_point) ++extra_whole_digits;
      any_digit = true;
    } else if (c == '.' && !seen_point) {
      put(c);
      seen_point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return 0.0;
  long exponent = extra_whole_digits;
  // An exponent only counts when digits follow it.
  if (i < text.size() && IsExponentMark(text[i])) {
    std::size_t j = i + 1;
    const bool negative = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    const std::size_t first = j;
    long value = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - first < 4) value = value * 10 + (text[j++] - '0');
    if (j > first) exponent += negative ? -value : value;
  }
  if (exponent != 0) n += static_cast<std::size_t>(std::snprintf(digits + n, sizeof digits - n, "e%ld", exponent));
  digits[n] = '\0';
  return std::strtod(digits, nullptr);
}

// Powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Digits whose whole number a double holds exactly (below 2^53).
constexpr int kExactDigits = 15;

}  // namespace

double Val(std::string_view text) {
  // Plain decimal text of at most 15 digits without an exponent, which is
  // nearly every field of a record, is read here: its digits as a whole
  // number and the power of ten of its decimals are both exact doubles, so
  // their quotient, rounded once, is the very value strtod gives. Anything
  // else takes the general reading.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  uint64_t whole = 0;
  int digit_count = 0;
  int decimals = 0;
  bool seen_point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (++digit_count > kExactDigits) return GatheredValue(text);
      whole = whole * 10 + static_cast<uint64_t>(c - '0');
      if (seen_point) ++decimals;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (digit_count == 0) return 0.0;
  if (i < text.size() && IsExponentMark(text[i])) return GatheredValue(text);
  const double value = static_cast<double>(whole) / kExactPowersOfTen[decimals];
  return negative ? -value : value;
}

std::string Str(double value) {
  const float f = static_cast<float>(value);
  if (f == 0.0f || std::isnan(f)) return " 0";
  std::string out = f < 0 ? "-" : " ";
  if (std::isinf(f)) return out + "1.701412E+38";
  // A whole number of up to seven digits reads as its digits: the common
  // case (counts, seconds, degrees) without formatting through the C library.
  if (std::fabs(f) < 1e7f && f == std::trunc(f)) return out + std::to_string(static_cast<long>(std::fabs(f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(f)));
  // buf is "d.dddddde+XX": seven significant digits and the exponent.
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 6);
  const int exponent = std::atoi(buf + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  const bool fixed = exponent >= 0 ? exponent < 7 : (-exponent - 1) + n <= 7;
  if (!fixed) {
    out += digits[0];
    if (n > 1) out += "." + digits.substr(1);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp_text;
  }
  if (exponent >= 0) {
    const int whole = exponent + 1;
    if (n <= whole) return out + digits + std::string(whole - n, '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return out + "." + std::string(-exponent - 1, '0') + digits;
}

std::string NumForm(double value) { return Str(value) + " "; }

double Int(double x) { return std::floor(x); }

long RoundHalfEven(double x) { return std::lrint(x); }

std::string ZeroPad(long n, int width) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  if (static_cast<int>(digits.size()) >= width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator(5489u);
  return generator;
}

// The periodic tasks reseed every few seconds and most seeds are never
// drawn from, so a seed is laid into the generator (its 624 words) only
// when the next number is drawn; the numbers are the same.
struct PendingSeed {
  bool waiting = false;
  uint32_t seed = 0;
};
PendingSeed& SeedToLay() {
  static PendingSeed pending;
  return pending;
}
}  // namespace

void Randomize(uint32_t seed) { SeedToLay() = {true, seed}; }

float Rnd() {
  PendingSeed& pending = SeedToLay();
  if (pending.waiting) {
    Generator().seed(pending.seed);
    pending.waiting = false;
  }
  // 24 random bits give every float in [0, 1) on a uniform grid.
  return static_cast<float>(Generator()() >> 8) / 16777216.0f;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string_view RTrim(std::string_view text) {
  // Eight blanks at a time while whole words of blanks end the text: the
  // records are mostly blank padding.
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  uint64_t word;
  while (text.size() >= sizeof word) {
    std::memcpy(&word, text.data() + text.size() - sizeof word, sizeof word);
    if (word != kBlanks) break;
    text.remove_suffix(sizeof word);
  }
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view LTrim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return LTrim(RTrim(text)); }

}  // namespace zolt::base

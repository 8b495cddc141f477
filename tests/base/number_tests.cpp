// The number form, the numeric value of a text and fixed-length records.
#include <gtest/gtest.h>

#include <cmath>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/record.h"

namespace zolt::base {
namespace {

using base::Int;
using base::NumForm;
using base::Randomize;
using base::Record80;
using base::Rnd;
using base::Str;
using base::Trim;
using base::Upper;
using base::Val;
using base::ZeroPad;

TEST(NumberForm, PrintsLikeTheStationFiles) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {38.5, " 38.5 "},    {76.25, " 76.25 "},       {16, " 16 "},         {750, " 750 "},
      {-5, "-5 "},         {0, " 0 "},               {0.5, " .5 "},        {-0.25, "-.25 "},
      {1234567, " 1234567 "}, {12345678, " 1.234568E+07 "}, {1.0 / 3, " .3333333 "},
      {1.0 / 300, " 3.333333E-03 "}, {0.001, " .001 "}, {39.1234567, " 39.12346 "},
      {9999999, " 9999999 "}, {10000000, " 1E+07 "},  {-1234567, "-1234567 "},   {-10000000, "-1E+07 "},
      {99, " 99 "},          {-0.0, " 0 "},
  };
  for (const auto& c : cases) EXPECT_EQ(NumForm(c.value), c.text) << c.value;
  EXPECT_EQ("c," + NumForm(38.5) + "," + NumForm(76.25) + "," + NumForm(16), "c, 38.5 , 76.25 , 16 ");
  EXPECT_EQ(NumForm(750) + ", Maximum time period between packets",
            " 750 , Maximum time period between packets");
}

TEST(NumberForm, SinglePrecisionRounding) {
  // 0.1 is not exact in single precision; seven digits hide that as BASIC did.
  EXPECT_EQ(Str(0.1f), " .1");
  EXPECT_EQ(Str(76.5f + 0.1f), " 76.6");
}

TEST(NumericValue, ReadsUntilTheNumberEnds) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"  12.5abc", 12.5}, {"abc", 0},     {"", 0},         {"-3", -3},     {"+7", 7},
      {"1E3", 1000},      {"2.5e-1x", 0.25}, {" .5", 0.5}, {"3.4.5", 3.4}, {"12E", 12},
      {"-", 0},           {"0038", 38},    {"4800,N", 4800}, {"-.5", -0.5}, {"1d2", 100},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumericValue, VeryLongNumbersKeepTheirSize) {
  EXPECT_NEAR(Val(std::string(100, '1')) / 1.1111111e99, 1.0, 1e-6);
  EXPECT_FLOAT_EQ(static_cast<float>(Val("0." + std::string(100, '0') + "5")), 0.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(Val(std::string(90, '9') + "E-80")), 1e10f);
  EXPECT_DOUBLE_EQ(Val("12.5E+9999"), HUGE_VAL);
}

// Every plain decimal text reads as exactly the double the C library makes
// of it: short fields of records, the 15 and 16 digit boundary, many
// decimals, signs, blanks and the characters that end a number.
TEST(NumericValue, PlainDecimalsReadExactlyAsTheLibraryReadsThem) {
  uint32_t state = 99;
  const auto next = [&](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  const std::string endings[] = {"", "N", "/", " x", ".", "E", "e5", "D-2", ",W,"};
  for (int round = 0; round < 200000; ++round) {
    std::string text(next(3), ' ');
    if (next(4) == 0) text += next(2) ? '-' : '+';
    const uint32_t digits = 1 + next(20);
    const uint32_t point = next(digits + 2);
    for (uint32_t d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + next(10));
    }
    text += endings[next(9)];
    // strtod reads the D exponent mark as the end of the number.
    std::string reference = text;
    const std::size_t d_mark = reference.find_first_of("Dd");
    if (d_mark != std::string::npos) reference[d_mark] = 'e';
    const double expected = std::strtod(reference.c_str(), nullptr);
    ASSERT_EQ(std::signbit(Val(text)), std::signbit(expected)) << '"' << text << '"';
    ASSERT_EQ(Val(text), expected) << '"' << text << '"';
  }
}

TEST(NumericValue, RoundTripsThroughTheNumberForm) {
  for (double v : {38.5, -76.25, 750.0, 0.125, 8192.0, -0.001}) EXPECT_FLOAT_EQ(Val(Str(v)), v);
}

TEST(Helpers, IntZeroPadAndTrim) {
  EXPECT_EQ(Int(2.7), 2);
  EXPECT_EQ(Int(-2.1), -3);
  EXPECT_EQ(ZeroPad(7, 3), "007");
  EXPECT_EQ(ZeroPad(12345, 3), "345");
  EXPECT_EQ(Upper("ab1c"), "AB1C");
  EXPECT_TRUE(base::UpperIs("?zOlT?", "?ZOLT?"));
  EXPECT_FALSE(base::UpperIs("?ZOLT", "?ZOLT?"));
  EXPECT_FALSE(base::UpperIs("{ack", ":ACK"));
  EXPECT_EQ(Trim("  x y  "), "x y");
  std::string tag = "Finished RcvPkt";
  for (const std::string_view value : {"In DoRcvPkt", "Hrd:", "Pos:", "", "Finished RcvPkt", "To?"}) {
    base::SetText(tag, value);
    EXPECT_EQ(tag, value);
  }
}

// Halves away from zero, exactly as the library rounds, also next to the
// halves and where a float index is converted.
TEST(Helpers, RoundsHalvesAwayLikeTheLibrary) {
  for (const double x : {0.0, 0.5, -0.5, 1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                         static_cast<double>(0.49999997f), static_cast<double>(-1.5000001f), 79.5, 4503599627370495.5,
                         -1e15, 1e15, 3e18, 1e6 + 0.5, -12345.4999})
    EXPECT_EQ(base::RoundHalfAway(x), std::lround(x)) << x;
}

// Each control character becomes a blank wherever it stands against the
// words the line is tested in; text, blanks and bytes above 127 stay.
TEST(Helpers, ControlCharactersBecomeBlanksAnywhere) {
  const std::string text = "W3ABC>ZOLT:!3859.11N/";
  for (const char control : {'\0', '\x01', '\x1f', '\x7f'}) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      std::string line = text;
      line[at] = control;
      BlankControls(line);
      std::string expected = text;
      expected[at] = ' ';
      EXPECT_EQ(line, expected) << "code " << int(static_cast<unsigned char>(control)) << " at " << at;
    }
  }
  std::string kept = "a \x7e\x80\xff\xfe\xa0 z~~ \x9f\x81";
  const std::string before = kept;
  BlankControls(kept);
  EXPECT_EQ(kept, before);
}

// Trailing blanks go whatever their number and wherever the text's last
// character falls against the words they are taken in; other characters
// (tabs, a blank inside) stay.
TEST(Helpers, TrailingBlanksGoAtAnyLength) {
  for (const std::string body : {"", "x", "a b", "W3ABC-9 >", "\t", "1234567", "12345678", "123456789"}) {
    for (std::size_t blanks = 0; blanks <= 25; ++blanks) {
      const std::string text = body + std::string(blanks, ' ');
      EXPECT_EQ(base::RTrim(text), body) << '"' << text << '"';
      EXPECT_EQ(base::RTrim(" " + text), body.empty() ? "" : " " + body);
    }
  }
  EXPECT_EQ(Record80("W3ABC   comment").Trimmed(), "W3ABC   comment");
}

TEST(Random, ReseedingRepeatsTheSequence) {
  Randomize(42);
  const float a = Rnd(), b = Rnd();
  Randomize(42);
  EXPECT_EQ(Rnd(), a);
  EXPECT_EQ(Rnd(), b);
  for (int i = 0; i < 1000; ++i) {
    const float r = Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
}

TEST(Record, KeepsItsLengthWhateverIsWritten) {
  Record80 r("W3XYZ-15  211530 @");
  EXPECT_EQ(r.view().size(), 80u);
  r.Put(1, 9, "ABCDEFGHIJKL");  // cut at the field
  EXPECT_EQ(r.Get(1, 10), "ABCDEFGHI ");
  r.Put(79, 5, "xyz");  // past the end: only columns 79-80 change
  EXPECT_EQ(r.Get(78, 3), " xy");
  EXPECT_EQ(r.Get(81, 5), "");
  EXPECT_EQ(r.Get(0, 5), "");
  r.Put(0, 3, "123");  // starts before column 1: only columns 1-2 change
  EXPECT_EQ(r.Get(1, 3), "23C");
  r.Put(5, 0, "zzz");  // no width, no change
  EXPECT_EQ(r.At(5), 'E');
  r.Assign(std::string(200, 'q'));
  EXPECT_EQ(r.str(), std::string(80, 'q'));
  r.Assign("short");
  EXPECT_EQ(r.Trimmed(), "short");
  EXPECT_EQ(r.At(6), ' ');
}

}  // namespace
}  // namespace zolt::base

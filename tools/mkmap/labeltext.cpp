// Transliteration and shortening of feature names for map labels.
#include "labeltext.h"

#include <vector>

namespace zolt::mkmap {

namespace {

// ASCII letters for U+00C0..U+00FF and U+0100..U+017F.
constexpr std::string_view kLatin1 = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
// One letter for each code point, in order, so a letter added or removed shifts all that follow.
// U+0141 has index 65, an "L".
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";

// Decodes UTF-8 and keeps printable ASCII, Latin letters by their base
// letter; malformed bytes and everything else are dropped.
std::string ToAscii(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned code = 0;
    // Number of continuation bytes the lead byte announces.
    int extra = 0;
    if (c < 0x80) {
      code = c;
    } else if ((c & 0xE0) == 0xC0) {
      code = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      code = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      code = c & 0x07;
      extra = 3;
    } else {
      // A stray continuation byte or an impossible lead byte is skipped alone.
      ++i;
      continue;
    }
    bool ok = true;
    // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, which the
    // table turns into "e". A sequence cut off by the end of the text counts as malformed.
    for (int k = 1; k <= extra && ok; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) ok = false;
      else code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // After a malformed sequence only the lead byte is passed, so an ordinary character right
    // behind it is still read.
    i += ok ? 1 + extra : 1;
    if (!ok) continue;
    if (code >= 0x20 && code < 0x7F) out += static_cast<char>(code);
    else if (code >= 0xC0 && code < 0x100) out += kLatin1[code - 0xC0];
    else if (code >= 0x100 && code < 0x180) out += kLatinExtendedA[code - 0x100];
    else if (code == 0x2019 || code == 0x2018) out += '\'';
    else if (code == 0x2013 || code == 0x2014) out += '-';
  }
  return out;
}

// Runs of spaces yield no empty words, which Shorten needs because it reads the first character of
// each.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Tries the mildest change first: the name as it is, then abbreviations, initials, and last a cut.
// `width` must be at least 1, since the cut takes width - 1 characters.
std::string Shorten(const std::string& name, std::size_t width) {
  if (name.size() <= width) return name;
  static const std::vector<std::pair<std::string, std::string>> kShort = {
      {"Republic", "Rep."}, {"Democratic", "Dem."}, {"Islands", "Is."}, {"Island", "I."},
      {"Saint", "St."},     {"North", "N."},        {"South", "S."},    {"East", "E."},
      {"West", "W."},       {"Central", "C."},      {"and", "&"},       {"Mount", "Mt."},
      {"Fort", "Ft."},      {"Territory", "Terr."}};
  std::vector<std::string> words = Words(name);
  // Whole words only, with matching case: at width 12, "North Macedonia" becomes "N. Macedonia",
  // which just fits.
  for (auto& w : words)
    for (const auto& [longer, shorter] : kShort)
      if (w == longer) w = shorter;
  std::string shorter = Join(words);
  if (shorter.size() <= width) return shorter;
  // Names of three or more words with capitalised words: their initials
  // ("United States of America" becomes "USA").
  std::string initials;
  for (const auto& w : words)
    if (w[0] >= 'A' && w[0] <= 'Z') initials += w[0];
  if (words.size() >= 3 && initials.size() >= 3 && initials.size() <= width) return initials;
  // One place is kept for the closing point, and trailing spaces and points go so that it is not
  // doubled. At width 12, "Massachusetts" becomes "Massachuset.".
  std::string cut = shorter.substr(0, width - 1);
  while (!cut.empty() && (cut.back() == ' ' || cut.back() == '.')) cut.pop_back();
  return cut + ".";
}

}  // namespace

std::string LabelText(std::string_view name, std::size_t width) {
  // Converting first makes one byte one character, so the sizes compared with `width` below are
  // true label lengths.
  std::string ascii = ToAscii(name);
  // "Washington, D.C.": what comes before the comma names the place, when
  // the whole is too long.
  if (const std::size_t comma = ascii.find(','); comma != std::string::npos && comma > 0 && ascii.size() > width)
    ascii.resize(comma);
  std::string text;
  for (char c : ascii) {
    // Commas and quotes turn into spaces and repeated spaces are dropped, so "Paris, Texas"
    // becomes "Paris Texas".
    if (c == ',' || c == '"') c = ' ';
    if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
    text += c;
  }
  while (!text.empty() && (text.front() == '$' || text.front() == ' ')) text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Width 0 has to stop here, because width - 1 in Shorten would wrap around.
  if (text.empty() || width == 0) return "";
  return Shorten(text, width);
}

}  // namespace zolt::mkmap

// GeoNames table reading. The table has 19 tab-separated columns:
//   0 geonameid, 1 name, 2 asciiname, 3 alternatenames, 4 latitude,
//   5 longitude, 6 feature class, 7 feature code, 8 country code,
//   9 other country codes, 10 admin1 code, 11-13 admin2-4 codes,
//   14 population, 15 elevation, 16 dem, 17 timezone, 18 modification date.
// Alternate names are not kept: they are most of the file and no label uses
// them.
#include "geonames.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace zolt::mkmap {

namespace {

constexpr std::size_t kColumns = 19;

// Splits at every tab and keeps empty fields, so column numbers stay fixed: n tabs always give n +
// 1 columns. The views point into the caller's text and are valid only as long as it is.
std::vector<std::string_view> Columns(std::string_view line) {
  std::vector<std::string_view> columns;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
    columns.push_back(line.substr(start, tab - start));
  columns.push_back(line.substr(start));
  return columns;
}

// Succeeds only if the whole field is one finite number, so "12a" and "inf" are refused. The copy
// supplies the terminating zero that strtod needs and a string_view lacks.
bool Number(std::string_view text, double& out) {
  if (text.empty() || text.size() > 30) return false;
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

}  // namespace

bool IsGeoNamesText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  // At least one digit is required, so a text that starts with a tab or a blank line is not taken
  // for a table.
  return i > 0 && i < text.size() && text[i] == '\t';
}

// Appends to `out` without clearing it; on failure the places from earlier lines remain there.
bool ReadGeoNames(std::string_view text, std::vector<Feature>& out, std::string& error) {
  int line_number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a newline; `start` then moves past the end and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are skipped but already counted, so reported line numbers match the file.
    if (line.empty()) continue;
    const std::vector<std::string_view> c = Columns(line);
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (c.size() != kColumns) {
      error = where + std::to_string(c.size()) + " tab-separated fields where a GeoNames place has " +
              std::to_string(kColumns);
      return false;
    }
    LonLat at;
    double population = 0;
    // Messages count fields from 1, so c[4] and c[5] are fields 5 and 6.
    if (!Number(c[4], at.lat) || !Number(c[5], at.lon) || std::fabs(at.lat) > 90 || std::fabs(at.lon) > 180) {
      error = where + "no latitude and longitude in fields 5 and 6";
      return false;
    }
    // The number is parsed only as a check. The property keeps the original text, or "0" for an
    // empty field.
    if (!c[14].empty() && (!Number(c[14], population) || population < 0)) {
      error = where + "the population (field 15) is no number";
      return false;
    }
    Feature f;
    f.id = std::string(c[0]);
    f.properties = {{"name", std::string(c[1])},
                    {"asciiname", std::string(c[2])},
                    {"fclass", std::string(c[6])},
                    {"fcode", std::string(c[7])},
                    {"country", std::string(c[8])},
                    {"admin1", std::string(c[10])},
                    {"population", c[14].empty() ? "0" : std::string(c[14])}};
    f.points.push_back(at);
    out.push_back(std::move(f));
  }
  return true;
}

}  // namespace zolt::mkmap

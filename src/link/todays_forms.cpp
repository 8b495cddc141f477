// Today's forms of the own packets; see todays_forms.h.
#include "link/todays_forms.h"

#include <cctype>

#include "base/number.h"
#include "base/state.h"

namespace zolt::link {
namespace {

constexpr int kHopsRepeated = 2;

bool IsAliasToday(std::string_view digi, std::string_view alias) {
  return digi.substr(0, alias.size()) == alias;
}

// The hops a "WIDEn-N" or "TRACEn-N" alias asks for: its N; 1 for any other
// digipeater named in the path.
int HopsOf(std::string_view digi) {
  if (!IsAliasToday(digi, "WIDE") && !IsAliasToday(digi, "TRACE")) return 1;
  const size_t dash = digi.find('-');
  if (dash == std::string_view::npos || dash + 1 >= digi.size()) return 1;
  const std::string_view ssid = digi.substr(dash + 1);
  if (ssid.size() > 2 || !std::isdigit(static_cast<unsigned char>(ssid[0]))) return 1;
  return static_cast<int>(base::Val(ssid));
}

// An alias today's digipeaters ignore: RELAY, WIDE or TRACE (with or
// without a digit) that carries no hop count.
bool IsRetiredAlias(std::string_view digi) {
  if (digi == "RELAY") return true;
  const bool counted = digi.find('-') != std::string_view::npos;
  return !counted && (IsAliasToday(digi, "WIDE") || IsAliasToday(digi, "TRACE"));
}

}  // namespace

bool TodaysFormsOn() { return base::On(station.todays_forms); }

std::string WithDataType(char data_type, std::string_view classic) {
  if (!TodaysFormsOn()) return std::string(classic);
  return std::string(1, data_type) + std::string(classic);
}

std::string VhfDefaultPath() { return TodaysFormsOn() ? std::string(kTodaysPath) : "RELAY"; }

bool IsVhfDefaultPath(std::string_view path) {
  if (path.substr(0, 5) == "RELAY") return true;
  return TodaysFormsOn() && path.substr(0, kTodaysPath.size()) == kTodaysPath;
}

std::string PathNote(std::string_view path) {
  const std::string upper = base::Upper(base::Trim(path));
  if (upper.empty() || upper == "NONE") return "";
  std::string retired;
  int hops = 0;
  size_t start = 0;
  while (start <= upper.size()) {
    size_t comma = upper.find(',', start);
    if (comma == std::string::npos) comma = upper.size();
    const std::string digi(base::Trim(std::string_view(upper).substr(start, comma - start)));
    if (!digi.empty()) {
      hops += HopsOf(digi);
      if (IsRetiredAlias(digi) && retired.empty()) retired = digi;
    }
    start = comma + 1;
  }
  if (!retired.empty()) return retired + " is not repeated by today's digipeaters; use " + std::string(kTodaysPath);
  if (hops > kHopsRepeated) return "more than two hops: today's digipeaters cut the path; use " + std::string(kTodaysPath);
  return "";
}

}  // namespace zolt::link

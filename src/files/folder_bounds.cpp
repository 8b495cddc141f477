// Folder bounds; see folder_bounds.h.
#include "files/folder_bounds.h"

#include <cctype>
#include <string>

#include "base/number.h"
#include "platform/host.h"

namespace zolt::files {
namespace {

constexpr double kSecondsPerDay = 86400;

bool IsNumberText(std::string_view text) {
  if (text.empty()) return false;
  int points = 0;
  for (char c : text) {
    if (c == '.') ++points;
    else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return points <= 1 && text != ".";
}

double TotalBytes(const std::vector<platform::StationDir::AgedFile>& files) {
  double total = 0;
  for (const auto& file : files) total += static_cast<double>(file.bytes);
  return total;
}

// Whether the folder is over its bound while it holds `oldest` and the
// files after it, `kept_bytes` in all.
bool OverBound(const platform::StationDir::AgedFile& oldest, double kept_bytes, const base::FolderBound& bound) {
  if (bound.days > 0) return oldest.age_s > bound.days * kSecondsPerDay;
  return kept_bytes > bound.bytes;
}

}  // namespace

bool ParseFolderBound(std::string_view text, base::FolderBound& bound) {
  if (text.empty()) return false;
  const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
  const bool has_unit = unit == 'K' || unit == 'M' || unit == 'G' || unit == 'D';
  const std::string_view digits = has_unit ? text.substr(0, text.size() - 1) : text;
  if (!IsNumberText(digits)) return false;
  const double value = base::Val(digits);
  if (!(value > 0)) return false;
  if (unit == 'D') {
    bound = {0, value};
    return true;
  }
  const double scale = unit == 'K' ? 1e3 : unit == 'M' ? 1e6 : unit == 'G' ? 1e9 : 1;
  bound = {value * scale, 0};
  return true;
}

int KeepFolderWithin(std::string_view folder, std::string_view pattern, const base::FolderBound& bound) {
  if (!platform::host().dir) return 0;
  auto& dir = *platform::host().dir;
  int error = 0;
  const auto files = dir.ListOldestFirst(folder, pattern, error);
  int removed = 0;
  double kept_bytes = TotalBytes(files);
  for (std::size_t dropped = 0; dropped + 1 < files.size() && OverBound(files[dropped], kept_bytes, bound);
       ++dropped) {
    kept_bytes -= static_cast<double>(files[dropped].bytes);
    const std::string name = std::string(folder) + "\\" + files[dropped].name;
    if (const int failed = dir.Remove(name); failed != 0) {
      platform::ReportOnStderr("cannot remove " + name + " to keep the folder within its bound (error " +
                                   std::to_string(failed) + ")",
                               "folder bound");
      continue;
    }
    ++removed;
  }
  return removed;
}

}  // namespace zolt::files

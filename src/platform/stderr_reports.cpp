// Reports on standard error with their repeats counted; see stderr_reports.h.
#include "platform/stderr_reports.h"

#include <algorithm>

namespace zolt::platform {

StderrReports::StderrReports(std::function<void(std::string_view line)> write) : write_(std::move(write)) {}

void StderrReports::TellCount(Seen& seen) {
  if (seen.untold == 0) return;
  write_(seen.fault + " (" + std::to_string(seen.untold) +
         (seen.untold == 1 ? " more time)" : " more times)"));
  seen.untold = 0;
}

void StderrReports::Report(std::string_view text, std::string_view fault, double now_s) {
  if (fault.empty()) fault = text;
  auto seen = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.fault == fault; });
  if (seen == seen_.end()) {
    write_(text);
    if (seen_.size() < kKept) seen_.push_back({std::string(fault), now_s, 0});
    return;
  }
  seen->untold += 1;
  // A clock set back counts as a minute gone.
  if (now_s - seen->told_s >= kRepeatEvery_s || now_s < seen->told_s) {
    TellCount(*seen);
    seen->told_s = now_s;
  }
}

void StderrReports::Flush() {
  for (Seen& seen : seen_) TellCount(seen);
}

}  // namespace zolt::platform

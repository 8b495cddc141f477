// Reports for the user on standard error that stay readable when a fault
// repeats: the first report of each distinct fault is written at once; the
// same fault again is only counted, and the count is written ("... (57 more
// times)") at most once a minute while the fault goes on, and at the end
// of the run. No report is lost, only repeats are gathered.
//
// A fault is its text, or the wider fault a caller names beside the text
// (the writes into one folder that fail for one reason, whichever file
// each was for).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zolt::platform {

class StderrReports {
 public:
  // `write` takes each line as it goes out, without its line end.
  explicit StderrReports(std::function<void(std::string_view line)> write);

  // A report at time now_s (seconds of any steady count). `fault` names the
  // fault the count line tells of; empty, the text itself is the fault.
  void Report(std::string_view text, std::string_view fault, double now_s);
  // Writes the counts of repeats not yet told (at the end of the run).
  void Flush();
  // Forgets every report seen (a new run in the same process).
  void Clear() { seen_.clear(); }

  // Repeats of one text are told at most this often.
  static constexpr double kRepeatEvery_s = 60;
  // Distinct texts kept for counting; beyond them every report is written.
  static constexpr std::size_t kKept = 64;

 private:
  struct Seen {
    std::string fault;
    double told_s = 0;  // when it, or its count, was last written
    int untold = 0;     // repeats since then
  };
  void TellCount(Seen& seen);

  std::function<void(std::string_view)> write_;
  std::vector<Seen> seen_;
};

}  // namespace zolt::platform

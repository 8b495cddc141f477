// Reports on standard error: each fault told once, its repeats counted and
// told at most once a minute and at the end, none lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/stderr_reports.h"

namespace zolt::platform {
namespace {

struct Said {
  std::vector<std::string> lines;
  StderrReports reports{[this](std::string_view line) { lines.emplace_back(line); }};
};

TEST(StderrReports, RepeatsAreCountedAndToldAtMostOnceAMinuteAndAtTheEnd) {
  const std::string kDisk = "BAKS\\BACKUP.BK was not written: the disk is full";
  const std::string kPort = "cannot open COM1:";
  Said said;
  struct Step {
    double at_s;
    std::string text;
    std::vector<std::string> told;  // what this report adds
  } const steps[] = {
      {0, kDisk, {kDisk}},
      {1, kDisk, {}},
      {2, kPort, {kPort}},  // another fault is told at once
      {30, kDisk, {}},
      {60, kDisk, {kDisk + " (3 more times)"}},
      {61, kDisk, {}},
      {119, kDisk, {}},
      {121, kDisk, {kDisk + " (3 more times)"}},
      {125, kDisk, {}},
      {100, kPort, {kPort + " (1 more time)"}},  // a clock set back counts as a minute gone
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at_s);
    const std::size_t before = said.lines.size();
    said.reports.Report(step.text, "", step.at_s);
    EXPECT_EQ(std::vector<std::string>(said.lines.begin() + before, said.lines.end()), step.told);
  }
  said.lines.clear();
  said.reports.Flush();
  EXPECT_EQ(said.lines, std::vector<std::string>{kDisk + " (1 more time)"});
  said.reports.Flush();
  EXPECT_EQ(said.lines.size(), 1u) << "a count is told once";
}

TEST(StderrReports, ANamedFaultGathersItsTextsAndTheTableNeverSilencesANewFault) {
  Said said;
  const std::string kFault = "writes into HSTS\\ failed: its folder is missing";
  said.reports.Report("HSTS\\TK221405.HST was not written: its folder is missing", kFault, 0);
  said.reports.Report("HSTS\\TK221406.HST was not written: its folder is missing", kFault, 10);
  said.reports.Report("HSTS\\TK221407.HST was not written: its folder is missing", kFault, 20);
  for (std::size_t i = 0; i <= StderrReports::kKept; ++i)
    said.reports.Report("fault " + std::to_string(i), "", 30);
  said.reports.Report("fault 0", "", 31);  // kept: counted
  // Beyond the kept faults, each report is told as it comes.
  said.reports.Report("fault " + std::to_string(StderrReports::kKept), "", 32);
  said.reports.Flush();
  std::vector<std::string> expected = {"HSTS\\TK221405.HST was not written: its folder is missing"};
  for (std::size_t i = 0; i <= StderrReports::kKept; ++i) expected.push_back("fault " + std::to_string(i));
  expected.push_back("fault " + std::to_string(StderrReports::kKept));
  expected.push_back(kFault + " (2 more times)");
  expected.push_back("fault 0 (1 more time)");
  EXPECT_EQ(said.lines, expected);
}

}  // namespace
}  // namespace zolt::platform

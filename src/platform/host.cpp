// The process's one host.
#include "platform/host.h"

#include <cstdio>

#include "platform/shell.h"

namespace zolt::platform {

int Driver::RunShell(const std::string& notice) { return RunUserShell(notice); }

void WriteStderrLine(std::string_view line) {
  std::fprintf(stderr, "zolt: %.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void ReportOnStderr(std::string_view text, std::string_view fault) {
  Host& h = host();
  // The time source, not the PC clock: setting the clock from a GPS must
  // not make a minute of repeats look longer or shorter.
  h.stderr_reports.Report(text, fault, h.clock ? h.clock->source().NowSeconds() : 0.0);
}

void PrintAt(int row, int column, std::string_view text) {
  Ega& ega = host().ega;
  ega.Locate(row, column);
  ega.Print(text);
}

void PrintInRow(int row, int column, std::string_view text) {
  const int room = Ega::kColumns - column + 1;
  if (room > 0) PrintAt(row, column, text.substr(0, static_cast<std::size_t>(room)));
}

}  // namespace zolt::platform

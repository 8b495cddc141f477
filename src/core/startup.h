// Start-up: from a cold start to the point where the main loop can run. It
// picks the display mode (with its fallbacks), sets every default, reads the
// configuration or asks the first-run questions, and hands the station to
// the map list, the ports and the TNC. main then runs the main loop.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/state.h"

namespace zolt::core {

// What the command line and the machine say about the start. The display
// switches make the display refuse a mode, as a card without it would.
struct StartOptions {
  std::string command_line;     // e.g. "/GPS": the configuration extension
  bool force_cga = false;       // the display refuses EGA 640 x 350
  bool no_43 = false;           // the display refuses 80 x 43 text
  bool no_second_page = false;  // the display has no second graphics page
  // Links named on the command line, over what the configuration holds:
  // the TNC ("COM1:", a device, "kiss:DEV:BAUD", "kiss-tcp:HOST:PORT",
  // "feed:HOST:PORT"), the GPS (a device or "gpsd:HOST:PORT") and the
  // internet feed ("feed:HOST:PORT": beside the TNC, or alone without one).
  std::string tnc;
  std::string gps;
  std::string feed;
  // What the track histories (HSTS) and beacon logs (LOGS) may hold.
  base::FolderBound history_bound;
  base::FolderBound log_bound;
  // Answers the first-run questions without asking (the demonstration);
  // empty: FirstRunSetup asks them.
  std::function<void()> first_run;
};

// The whole start-up sequence; returns when the main loop may start.
void Startup(const StartOptions& options);

// The first-run questions in the prompt box; fills the own settings and the
// own records 0 of PositList and LatestList. The links `options` names are
// offered as the answers' defaults, and the feed is kept beside the TNC.
void FirstRunSetup(const StartOptions& options = {});

// "\CFIG63A." followed by the extension that follows the first "/" of the
// command line (up to three characters, upper case), or "ZOL".
std::string ConfigNameFrom(std::string_view command_line);

}  // namespace zolt::core

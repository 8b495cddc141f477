// Bounds on the folders the station keeps writing into: the track
// histories of HSTS and the beacon logs of LOGS grow by a file every few
// minutes at a busy feed, so each keeps to a size or an age the user sets,
// the oldest files removed first.
#pragma once

#include <string_view>

#include "base/state.h"

namespace zolt::files {

// Reads a bound as the command line gives it: a size in bytes with an
// optional K, M or G (1000, a million, a thousand million: "200M", "1.5G"),
// or an age in days with d ("30d"). False, leaving `bound` as it was, for
// anything else and for a bound of nothing.
bool ParseFolderBound(std::string_view text, base::FolderBound& bound);

// Removes the oldest files of `folder` that match `pattern` until the rest
// keep within `bound`. The newest file (the one being written) is always
// kept, so that a bound smaller than one file loses nothing being written.
// Returns how many were removed; a file that cannot be removed is told on
// standard error and left. Without a station directory nothing is done.
int KeepFolderWithin(std::string_view folder, std::string_view pattern, const base::FolderBound& bound);

}  // namespace zolt::files

// What the station does in answer to what it hears, wherever reception
// reads it (a beacon, a message): the reply timing of the general query and
// the Morse announcement of the newest ALL list entry.
#pragma once

#include <string>

namespace zolt::decode {

// The general query "?ZOLT?": when the query's area holds this station, the
// beacon and the own position fall due within a short (spread) delay and
// the object and message timers are moved behind them. `spread` is 1 or 0.
void AnswerQuery(const std::string& line, int colon, int spread);

// Morse announcement of the newest ALL list entry (when enabled).
void CwAnnounce();

}  // namespace zolt::decode

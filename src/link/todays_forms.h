// The forms today's stations read, for the station's own packets: with the
// setting TodaysForms on, messages, acknowledgements and bulletins go out
// with the leading ":", objects with the leading ";", the beacon text as a
// status report ">" and the new station's path is WIDE1-1,WIDE2-1. With the
// setting off every own packet keeps its classic form.
#pragma once

#include <string>
#include <string_view>

namespace zolt::link {

// The path today's digipeaters repeat: one hop by a fill-in, one more by a
// wide-area digipeater.
inline constexpr std::string_view kTodaysPath = "WIDE1-1,WIDE2-1";

bool TodaysFormsOn();

// An own information field with today's data-type character before it when
// the setting is on; the classic field unchanged otherwise.
std::string WithDataType(char data_type, std::string_view classic);

// The path the station falls back to on VHF: WIDE1-1,WIDE2-1 with today's
// forms, RELAY without.
std::string VhfDefaultPath();

// Whether a path is one of the VHF defaults the switch to HF replaces:
// RELAY, and WIDE1-1,WIDE2-1 with today's forms.
bool IsVhfDefaultPath(std::string_view path);

// A short note when a path holds an alias today's digipeaters do not repeat
// (RELAY, WIDE without -N, TRACE without -N) or asks for more than two hops;
// empty for a path they repeat as asked.
std::string PathNote(std::string_view path);

}  // namespace zolt::link

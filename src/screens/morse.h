// The Morse sender: texts announced on the speaker in International Morse
// code (new stations, DX spots, grid squares, the CW test). It makes tones
// only; nothing is keyed on a radio or a port line.
#pragma once

#include <string_view>

namespace zolt::screens {

// The length of one Morse unit in clock ticks at a speed in words per
// minute, by the standard word (1200 ms / wpm); a speed below 5 is sent at 5.
double MorseUnitTicks(float speed_wpm);

// Queues the text for sending at CwSpeed, character by character
// (upper-cased); a character the Morse table lacks is skipped without a
// sound. Never waits: what the speaker's sequence has no room for yet is
// handed over by later passes. With four announcements queued, the oldest
// one not yet begun is dropped (said on the status row).
void SendMorse(std::string_view text);

// Hands the queued announcements to the speaker while its sequence has
// room; run on every pass of the main loop.
void PlayWaitingMorse();

}  // namespace zolt::screens

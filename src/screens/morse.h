// The Morse sender: texts announced on the speaker in International Morse
// code (new stations, DX spots, grid squares, the CW test). It makes tones
// only; nothing is keyed on a radio or a port line.
#pragma once

#include <string_view>

namespace zolt::screens {

// The length of one Morse unit in clock ticks at a speed in words per
// minute; a speed below 5 is sent at 5.
double MorseUnitTicks(float speed_wpm);

// Sends the text at CwSpeed, character by character (upper-cased); a
// character the Morse table lacks is skipped without a sound. Returns once
// every tone has been handed to the speaker, waiting meanwhile while the
// speaker's sequence is full.
void SendMorse(std::string_view text);

}  // namespace zolt::screens

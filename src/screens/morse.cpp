// The Morse sender; see morse.h.
//
// Each table entry is a character and its sign pattern: "-" one unit of
// tone, a blank one unit of silence. A dot is one unit of tone, a dash
// three, elements of a character are one unit apart; the blank's pattern
// is eight units of silence. Every character is followed by three units of
// silence, so a word gap is 3 + 8 + 3 units.
#include "screens/morse.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/line_columns.h"
#include "base/state.h"
#include "link/serial_link.h"
#include "platform/ega.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::screens {
namespace {

using platform::host;

struct MorseSign {
  char character;
  std::string_view pattern;
};

constexpr std::array<MorseSign, 42> kMorseTable = {{
    {' ', "        "},
    {'A', "- ---"},
    {'B', "--- - - -"},
    {'C', "--- - --- -"},
    {'D', "--- - -"},
    {'E', "-"},
    {'F', "- - --- -"},
    {'G', "--- --- -"},
    {'H', "- - - -"},
    {'I', "- -"},
    {'J', "- --- --- ---"},
    {'K', "--- - ---"},
    {'L', "- --- - -"},
    {'M', "--- ---"},
    {'N', "--- -"},
    {'O', "--- --- ---"},
    {'P', "- --- --- -"},
    {'Q', "--- --- - ---"},
    {'R', "- --- -"},
    {'S', "- - -"},
    {'T', "---"},
    {'U', "- - ---"},
    {'V', "- - - ---"},
    {'W', "- --- ---"},
    {'X', "--- - - ---"},
    {'Y', "--- - --- ---"},
    {'Z', "--- --- - -"},
    {'.', "- --- - --- - ---"},
    {',', "--- --- - - --- ---"},
    {'=', "--- - - - ---"},
    {'/', "--- - - --- -"},
    {'1', "- --- --- --- ---"},
    {'2', "- - --- --- ---"},
    {'3', "- - - --- ---"},
    {'4', "- - - - ---"},
    {'5', "- - - - -"},
    {'6', "--- - - - -"},
    {'7', "--- --- - - -"},
    {'8', "--- --- --- - -"},
    {'9', "--- --- --- --- -"},
    {'0', "--- --- --- --- ---"},
    {'?', "- - --- --- - -"},
}};

// The tone of a sounding element, and the inaudible tone that stands for a
// silent one so that every element takes its place in the speaker's
// sequence.
constexpr double kMorseToneHz = 800;
constexpr double kMorseSilenceHz = 20000;
constexpr float kSlowestWpm = 5;
// Units of silence after each character.
constexpr int kCharacterGapUnits = 3;
// The speaker's sequence holds at most this much sound from the sender; a
// longer text waits for the sequence to play down (the speaker drops what
// would overfill it).
constexpr double kMostQueued_s = 10;
constexpr double kQueueWait_s = 0.1;

// Waits while the speaker's sequence is full; a closed window ends the wait.
void WaitForRoom(const platform::Speaker& speaker) {
  auto& h = host();
  while (speaker.QueuedSeconds() > kMostQueued_s && h.driver && !h.quit_requested)
    h.driver->Sleep(kQueueWait_s);
}

const MorseSign* FindSign(char c) {
  const auto it = std::find_if(kMorseTable.begin(), kMorseTable.end(),
                               [c](const MorseSign& sign) { return sign.character == c; });
  return it == kMorseTable.end() ? nullptr : &*it;
}

}  // namespace

double MorseUnitTicks(float speed_wpm) { return 15.0 / std::max(speed_wpm, kSlowestWpm); }

void SendMorse(std::string_view text) {
  auto& s = station;
  // 1.
  ui::ShowStatusField(" Paused - Sending CW", platform::colour::kYellow);
  s.trace_text = "Inside CW";
  // 2.
  if (s.cw_speed < kSlowestWpm) s.cw_speed = kSlowestWpm;
  const double unit = MorseUnitTicks(s.cw_speed);
  if (!host().speaker) return;
  auto& speaker = *host().speaker;
  // 3.
  for (const char c : text) {
    const MorseSign* sign = FindSign(base::UpperChar(c));
    if (sign == nullptr) continue;
    WaitForRoom(speaker);
    for (const char element : sign->pattern)
      speaker.Play(platform::Tone{element == '-' ? kMorseToneHz : kMorseSilenceHz, unit});
    speaker.Play(platform::Tone{kMorseSilenceHz, kCharacterGapUnits * unit});
  }
}

}  // namespace zolt::screens

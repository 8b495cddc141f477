// The Morse sender; see morse.h.
//
// Each table entry is a character and its sign pattern: "-" one unit of
// tone, a blank one unit of silence. A dot is one unit of tone, a dash
// three, elements of a character are one unit apart; the blank's pattern
// is one unit of silence. Every character is followed by three units of
// silence, so a word gap is 3 + 1 + 3 = 7 units.
//
// Announcements wait in station.morse_queue and are handed to the speaker
// a character at a time while its sequence has room (PlayWaitingMorse,
// called by SendMorse and by every pass of the main loop); the speaker
// plays them in the background, so nothing here ever waits for sound.
#include "screens/morse.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/record.h"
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
    {' ', " "},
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
// One unit at one word per minute, by the standard word "PARIS" of 50 units.
constexpr double kUnitAtOneWpm_s = 1.2;
// Units of silence after each character.
constexpr int kCharacterGapUnits = 3;
// The speaker's sequence is given at most this much sound from the sender
// (the speaker drops what would overfill it); the rest waits in the queue.
constexpr double kMostQueued_s = 10;

const MorseSign* FindSign(char c) {
  const auto it = std::find_if(kMorseTable.begin(), kMorseTable.end(),
                               [c](const MorseSign& sign) { return sign.character == c; });
  return it == kMorseTable.end() ? nullptr : &*it;
}

void PlayCharacter(char c, double unit, platform::Speaker& speaker) {
  const MorseSign* sign = FindSign(base::UpperChar(c));
  if (sign == nullptr) return;
  for (const char element : sign->pattern)
    speaker.Play(platform::Tone{element == '-' ? kMorseToneHz : kMorseSilenceHz, unit});
  speaker.Play(platform::Tone{kMorseSilenceHz, kCharacterGapUnits * unit});
}

void RemoveAnnouncement(int index) {
  auto& s = station;
  for (int i = index + 1; i < s.morse_queue_count; ++i) s.morse_queue[i - 1] = std::move(s.morse_queue[i]);
  s.morse_queue[--s.morse_queue_count].clear();
  if (index == 0) s.morse_next_character = 0;
}

// A full queue makes room by dropping the oldest announcement not yet begun
// (one being played is finished), and says so on the status row.
void DropOldestWaiting() {
  auto& s = station;
  RemoveAnnouncement(s.morse_next_character > 0 ? 1 : 0);
  s.morse_dropped += 1;
  ui::ShowStatusField(base::Fit(" CW:" + base::Str(s.morse_dropped) + " dropped", 20),
                        platform::colour::kLightRed);
}

}  // namespace

double MorseUnitTicks(float speed_wpm) {
  return kUnitAtOneWpm_s / std::max(speed_wpm, kSlowestWpm) * platform::kTicksPerSecond;
}

void SendMorse(std::string_view text) {
  auto& s = station;
  s.trace_text = "Inside CW";
  if (s.cw_speed < kSlowestWpm) s.cw_speed = kSlowestWpm;
  if (s.morse_queue_count == base::State::kMorseQueueBound) DropOldestWaiting();
  s.morse_queue[s.morse_queue_count++] = text;
  PlayWaitingMorse();
}

void PlayWaitingMorse() {
  auto& s = station;
  if (s.morse_queue_count == 0 || !host().speaker) return;
  auto& speaker = *host().speaker;
  if (s.cw_speed < kSlowestWpm) s.cw_speed = kSlowestWpm;
  const double unit = MorseUnitTicks(s.cw_speed);
  while (s.morse_queue_count > 0 && speaker.QueuedSeconds() <= kMostQueued_s) {
    const std::string& text = s.morse_queue[0];
    if (s.morse_next_character >= text.size()) {
      RemoveAnnouncement(0);
      continue;
    }
    if (s.morse_next_character == 0) ui::ShowStatusField(" Sending CW         ", platform::colour::kYellow);
    PlayCharacter(text[s.morse_next_character++], unit, speaker);
  }
}

}  // namespace zolt::screens

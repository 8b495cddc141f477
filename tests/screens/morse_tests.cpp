// The Morse sender: its tones rendered as the speaker plays them, read back
// as tone and silence units, and their pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../base/test_host.h"
#include "base/state.h"
#include "platform/host.h"
#include "platform/sdl_speaker.h"
#include "screens/morse.h"

namespace zolt::screens {
namespace {

using base::station;

constexpr int kSampleRate = 44100;

class Morse : public ::testing::Test {
 protected:
  void SetUp() override { testing::InstallTestHost(); }

  // Every tone sent so far, as the speaker would play it.
  std::vector<int16_t> Rendered() const {
    platform::SquareWaveSynth synth(kSampleRate);
    std::vector<int16_t> samples;
    for (const platform::Tone& tone : testing::TestSpeaker().tones()) {
      const std::vector<int16_t> part = synth.Render(tone);
      samples.insert(samples.end(), part.begin(), part.end());
    }
    return samples;
  }

  // The sound read back one unit at a time: "-" where it sounds, a blank
  // where it is silent (the Morse table's own notation). Each run of
  // sound or silence must last a whole number of units.
  std::string Units(double unit_s) const {
    const std::vector<int16_t> samples = Rendered();
    const double unit_samples = unit_s * kSampleRate;
    std::string units;
    std::size_t start = 0;
    while (start < samples.size()) {
      const bool sounding = samples[start] != 0;
      std::size_t end = start;
      // A square wave has no zero samples, so a zero marks silence.
      while (end < samples.size() && (samples[end] != 0) == sounding) ++end;
      const double length = static_cast<double>(end - start) / unit_samples;
      EXPECT_NEAR(length, std::round(length), 0.01) << "a run of " << end - start << " samples";
      units.append(static_cast<std::size_t>(std::lround(length)), sounding ? '-' : ' ');
      start = end;
    }
    return units;
  }
};

// At 15 words per minute one unit is 80 ms (1200 ms / wpm, by the standard
// word): a dot one unit of tone, a dash three, one unit between elements,
// three after each character, and a word gap of seven.
TEST_F(Morse, ElementsAndGapsLastTheirUnits) {
  station.cw_speed = 15;
  SendMorse("de k1/");
  const std::string d = "--- - -", e = "-", k = "--- - ---", one = "- --- --- --- ---",
                    slash = "--- - - --- -";
  const std::string gap = "   ", word_gap = "       ";
  EXPECT_EQ(Units(0.080), d + gap + e + word_gap + k + gap + one + gap + slash + gap);
  EXPECT_EQ(station.trace_text, "Inside CW");
  EXPECT_TRUE(testing::ShowsText(1, 60, " Sending CW"));
}

// The word "PARIS " lasts 50 units: at 20 words per minute, 3 seconds.
TEST_F(Morse, StandardWordTimesTheSpeed) {
  for (const float wpm : {5.0f, 13.0f, 20.0f, 35.0f}) {
    testing::InstallTestHost();
    station.cw_speed = wpm;
    SendMorse("PARIS ");
    double ticks = 0;
    for (const platform::Tone& tone : testing::TestSpeaker().tones()) ticks += tone.duration_ticks;
    EXPECT_NEAR(ticks / platform::kTicksPerSecond, 60.0 / wpm, 1e-6) << wpm;
  }
}

// The pitch: 800 Hz, two sign changes a period, over a long dash ("0").
TEST_F(Morse, ToneIsAt800Hz) {
  station.cw_speed = 15;
  SendMorse("0");
  const std::vector<int16_t> samples = Rendered();
  const std::size_t dash = static_cast<std::size_t>(3 / 18.2 * kSampleRate);
  int changes = 0;
  for (std::size_t i = 1; i < dash; ++i) changes += (samples[i] > 0) != (samples[i - 1] > 0);
  EXPECT_NEAR(changes / 2.0 / (3 / 18.2), 800, 800 * 0.01);
}

TEST_F(Morse, UnknownCharactersAreSkippedAndLowerCaseIsUpper) {
  station.cw_speed = 15;
  SendMorse("e*-e");
  const std::vector<platform::Tone> with_skipped = testing::TestSpeaker().tones();
  testing::InstallTestHost();
  station.cw_speed = 15;
  SendMorse("EE");
  EXPECT_EQ(with_skipped, testing::TestSpeaker().tones());

  testing::InstallTestHost();
  SendMorse("*-{}");
  EXPECT_TRUE(testing::TestSpeaker().tones().empty());
}

// Plays the queued Morse as the main loop does, a pass every quarter
// second, until everything is handed over (or a virtual hour has passed).
void PassUntilSent() {
  auto& clock_source = static_cast<platform::VirtualTimeSource&>(platform::host().clock->source());
  for (int pass = 0; station.morse_queue_count > 0 && pass < 4 * 3600; ++pass) {
    clock_source.Advance(0.25);
    PlayWaitingMorse();
  }
}

// A text longer than the speaker's sequence is handed over as room comes:
// sending returns at once, no more than the sequence holds is handed over
// at a time, and no tone is lost.
TEST_F(Morse, LongTextIsHandedOverAsTheSpeakerPlays) {
  const std::string text = "cq cq cq de n0call n0call k";
  station.cw_speed = 5;  // a unit of 240 ms: this text lasts well over a minute
  SendMorse(text);
  const platform::RecordingSpeaker& all_at_once = testing::TestSpeaker();
  const std::vector<platform::Tone> expected = all_at_once.tones();
  const unsigned long long expected_count = all_at_once.played();

  auto speaker = std::make_unique<testing::PlayingSpeaker>();
  const testing::PlayingSpeaker& playing = *speaker;
  platform::host().speaker = std::move(speaker);
  const double start_s = platform::host().clock->NowSeconds();
  SendMorse(text);
  EXPECT_EQ(platform::host().clock->NowSeconds(), start_s);
  EXPECT_EQ(station.morse_queue_count, 1);
  PassUntilSent();
  EXPECT_EQ(station.morse_queue_count, 0);
  // At most 10 seconds queued when a character starts, and one character
  // (at most 22 units of 240 ms) on top.
  EXPECT_LT(playing.most_queued_s(), 10 + 22 * 0.240);
  EXPECT_EQ(playing.played(), expected_count);
  EXPECT_EQ(playing.tones(), expected);
}

// Announcements come faster than they can be said: each waits behind the
// one before, none holds the caller, and with four waiting the oldest not
// yet begun is dropped and the status row says so. One being played is
// finished: here the first waits behind other sound, and is dropped too.
TEST_F(Morse, AnnouncementsQueueAndTheOldestWaitingIsDropped) {
  station.cw_speed = 15;
  const std::vector<std::string> texts = {"k1abc", "k2abc", "k3abc", "k4abc", "k5abc", "k6abc"};
  std::vector<platform::Tone> expected;
  for (const std::string& text : {texts[2], texts[3], texts[4], texts[5]}) {
    testing::InstallTestHost();
    station.cw_speed = 15;
    SendMorse(text);
    const std::vector<platform::Tone> tones = testing::TestSpeaker().tones();
    expected.insert(expected.end(), tones.begin(), tones.end());
  }

  testing::InstallTestHost();
  station.cw_speed = 15;
  auto speaker = std::make_unique<testing::PlayingSpeaker>();
  const testing::PlayingSpeaker& playing = *speaker;
  platform::host().speaker = std::move(speaker);
  // Ten seconds of other sound ahead: the first announcement waits too.
  platform::host().speaker->Play(platform::Tone{440, 10.5 * platform::kTicksPerSecond});
  const double start_s = platform::host().clock->NowSeconds();
  for (const std::string& text : texts) SendMorse(text);
  EXPECT_EQ(platform::host().clock->NowSeconds(), start_s);
  EXPECT_EQ(station.morse_queue_count, 4);
  EXPECT_EQ(station.morse_dropped, 2);
  EXPECT_TRUE(testing::ShowsText(1, 60, " CW: 2 dropped"));
  PassUntilSent();
  std::vector<platform::Tone> said = playing.tones();
  said.erase(said.begin());  // the other sound
  EXPECT_EQ(said, expected);
}

// Below 5 words per minute the sender sends at 5 (a unit of 240 ms).
TEST_F(Morse, SlowSpeedsAreRaisedToFive) {
  for (const float speed : {0.0f, 3.0f, -2.0f}) {
    testing::InstallTestHost();
    station.cw_speed = speed;
    SendMorse("e");
    EXPECT_EQ(Units(0.240), "-   ") << speed;
    EXPECT_EQ(station.cw_speed, 5) << speed;
  }
  EXPECT_DOUBLE_EQ(MorseUnitTicks(30), 0.04 * platform::kTicksPerSecond);
}

}  // namespace
}  // namespace zolt::screens

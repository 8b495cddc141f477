// Speaker tones as square waves, and the SDL speaker with and without an
// audio device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>

#include "platform/sdl_speaker.h"
#include "platform/speaker.h"
#include "real_time.h"

namespace zolt::platform {
namespace {

constexpr int16_t kHigh = SquareWaveSynth::kAmplitude;
constexpr int16_t kLow = -SquareWaveSynth::kAmplitude;

TEST(SquareWave, AToneLastsItsTicksAndAlternatesEachHalfPeriod) {
  // Rates and frequencies whose ratio is exact in binary, so the edges are exact.
  SquareWaveSynth synth(32768);
  // 256 Hz: a period of 128 samples; 18.2 ticks: one second.
  const std::vector<int16_t> s = synth.Render(Tone{256, 18.2});
  ASSERT_EQ(s.size(), 32768u);
  for (int i : {0, 63, 128, 191, 32640}) EXPECT_EQ(s[i], kHigh) << i;
  for (int i : {64, 127, 192, 255, 32767}) EXPECT_EQ(s[i], kLow) << i;
  EXPECT_EQ(SquareWaveSynth(44100).Render(Tone{441, 1}).size(), 2423u);  // 1/18.2 s
}

TEST(SquareWave, LowFrequenciesAndZeroAreRests) {
  SquareWaveSynth synth(22050);
  for (double hz : {0.0, 20.0, 36.9, -5.0, 30000.0}) {
    const std::vector<int16_t> s = synth.Render(Tone{hz, 9.1});
    EXPECT_EQ(s.size(), 11025u) << hz;
    EXPECT_EQ(std::count(s.begin(), s.end(), 0), 11025) << hz;
  }
  EXPECT_NE(synth.Render(Tone{37, 9.1})[0], 0);
}

// A 20 kHz tone stands for silence; sampled at 48 kHz it would alias into
// an audible buzz.
TEST(SquareWave, TonesBeyondHearingAreRests) {
  SquareWaveSynth synth(48000);
  const std::vector<int16_t> silent = synth.Render(Tone{20000, 1});
  EXPECT_EQ(std::count(silent.begin(), silent.end(), 0), static_cast<long>(silent.size()));
  EXPECT_NE(synth.Render(Tone{19999, 1})[0], 0);
}

TEST(SquareWave, BadDurationsGiveNoSound) {
  SquareWaveSynth synth(22050);
  EXPECT_TRUE(synth.Render(Tone{800, 0}).empty());
  EXPECT_TRUE(synth.Render(Tone{800, -3}).empty());
  EXPECT_TRUE(synth.Render(Tone{800, std::nan("")}).empty());
  EXPECT_EQ(synth.Render(Tone{800, 1e9}).size(),
            static_cast<std::size_t>(SquareWaveSynth::kLongestTone_s * 22050));
}

TEST(SquareWave, ThePhaseRunsOnFromOneToneToTheNext) {
  SquareWaveSynth synth(1024);
  // 64 Hz: 8 samples high, 8 low. Three samples leave the wave 3/16 into a period.
  const double ticks_for_3_samples = 3.0 / 1024 * kTicksPerSecond;
  ASSERT_EQ(synth.Render(Tone{64, ticks_for_3_samples}).size(), 3u);
  const std::vector<int16_t> next = synth.Render(Tone{64, 1.0});
  EXPECT_EQ(next[4], kHigh);
  EXPECT_EQ(next[5], kLow);
  // A rest starts the next tone on a fresh period.
  synth.Render(Tone{0, ticks_for_3_samples});
  const std::vector<int16_t> after_rest = synth.Render(Tone{64, 1.0});
  EXPECT_EQ(after_rest[7], kHigh);
  EXPECT_EQ(after_rest[8], kLow);
}

TEST(SdlSpeaker, WithoutAnAudioDeviceTonesAreDroppedSilently) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto speaker = MakeSdlSpeaker();
  ASSERT_NE(speaker, nullptr);
  EXPECT_FALSE(speaker->has_device());
  speaker->Play(Tone{800, 4});
  speaker->Beep();
  EXPECT_EQ(speaker->QueuedSeconds(), 0.0);
}

// On a machine without a sound card the audio libraries would print their
// own complaints; one line of the station's says that sound is off.
TEST(SdlSpeaker, NoSoundDeviceGivesOneLineOnStandardError) {
  for (const char* driver : {"alsa", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    ::testing::internal::CaptureStderr();
    auto speaker = MakeSdlSpeaker();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    if (speaker->has_device()) continue;  // a machine with sound
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(errors.starts_with("zolt: no sound device")) << errors;
    EXPECT_TRUE(errors.ends_with("; sound is off\n")) << errors;
  }
}

TEST(SdlSpeaker, TonesQueueWithoutWaitingAndPlayInTheBackground) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto speaker = MakeSdlSpeaker();
  ASSERT_NE(speaker, nullptr);
  if (!speaker->has_device()) GTEST_SKIP() << "the dummy audio driver is not available";
  // Three seconds of tones, queued in far less time than they take to play
  // even on a busy machine: a Play that waited for its tone would take all three.
  const auto start = std::chrono::steady_clock::now();
  for (const double hz : {200.0, 700.0, 0.0, 1500.0}) speaker->Play(Tone{hz, 0.75 * kTicksPerSecond});
  EXPECT_LT(testing::SecondsSince(start), 1.5);
  EXPECT_GT(speaker->QueuedSeconds(), 1.0);
  // The device plays the queue away while the caller goes on.
  EXPECT_TRUE(testing::WaitUntil([&] { return speaker->QueuedSeconds() == 0; })) << speaker->QueuedSeconds();
  // Far more sound than anyone should queue is cut off rather than kept.
  for (int i = 0; i < 100; ++i) speaker->Play(Tone{800, 18.2});
  EXPECT_LE(speaker->QueuedSeconds(), 31.0);
}

// A headless run records tones for days: only the recent ones are kept.
TEST(RecordingSpeaker, KeepsABoundedRecentHistoryAndCountsEveryTone) {
  RecordingSpeaker speaker;
  constexpr int kPlayed = 100000;
  for (int i = 1; i <= kPlayed; ++i) speaker.Play(Tone{static_cast<double>(i), 1});
  EXPECT_EQ(speaker.played(), static_cast<unsigned long long>(kPlayed));
  ASSERT_EQ(speaker.tones().size(), RecordingSpeaker::kRecentTones);
  EXPECT_EQ(speaker.tones().back().frequency_hz, kPlayed);
  EXPECT_EQ(speaker.tones().front().frequency_hz, kPlayed - RecordingSpeaker::kRecentTones + 1);
  EXPECT_LE(speaker.tones().capacity(), 2 * RecordingSpeaker::kRecentTones);
}

}  // namespace
}  // namespace zolt::platform

// The PC speaker through SDL audio: each tone becomes a square wave queued on
// the audio device, which plays it in the background while the program runs
// on. Without an audio device the tones are dropped silently.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/speaker.h"

namespace zolt::platform {

// Turns tones into 16-bit mono samples: a square wave of the tone's
// frequency for ticks / 18.2 seconds; below 37 Hz, from 20 kHz on (beyond
// hearing: the Morse sender's silent units are such tones) and above what
// the sample rate can carry, a rest of the same length. A tone near the top
// of the sample rate would not be inaudible but alias into a loud buzz. The wave's phase runs on from
// one tone to the next, so a sequence of tones has no clicks between them.
class SquareWaveSynth {
 public:
  static constexpr int16_t kAmplitude = 6000;
  static constexpr double kLowestToneHz = 37.0;
  static constexpr double kInaudibleHz = 20000.0;
  // A longer tone is cut to this length.
  static constexpr double kLongestTone_s = 60.0;

  explicit SquareWaveSynth(int sample_rate) : sample_rate_(sample_rate) {}
  std::vector<int16_t> Render(const Tone& tone);
  int sample_rate() const { return sample_rate_; }

 private:
  int sample_rate_;
  double phase_ = 0.0;  // part of the current period, 0 <= phase < 1
};

class SdlSpeaker : public Speaker {
 public:
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // Queues the tone behind those still playing; never waits for the sound.
  void Play(const Tone& tone) override;
  // Whether an audio device was opened (false: tones are dropped).
  bool has_device() const { return device_ != 0; }
  // Seconds of sound queued and not yet played.
  double QueuedSeconds() const override;

 private:
  friend std::unique_ptr<SdlSpeaker> MakeSdlSpeaker();
  SdlSpeaker() = default;

  // Queued sound beyond this is dropped, so a runaway caller cannot pile up
  // minutes of tones (or memory).
  static constexpr double kMaxQueued_s = 30.0;

  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<SquareWaveSynth> synth_;
};

// Opens the default audio device; the speaker returned is silent when there
// is none.
std::unique_ptr<SdlSpeaker> MakeSdlSpeaker();

}  // namespace zolt::platform

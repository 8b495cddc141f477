// The PC speaker: tones of a frequency in Hz for a number of clock ticks
// (1/18.2 s), queued and played in the background. A headless speaker keeps
// the sequence so tests can read it back.
#pragma once

#include <memory>
#include <vector>

namespace zolt::platform {

constexpr double kTicksPerSecond = 18.2;

struct Tone {
  double frequency_hz = 0;  // 0 (or below 37 Hz, or from 20 kHz on) is a rest
  double duration_ticks = 0;
  bool operator==(const Tone&) const = default;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Play(const Tone& tone) = 0;
  // The short beep of the console bell.
  void Beep() { Play(Tone{800, 4}); }
};

// Records every tone instead of playing it.
class RecordingSpeaker : public Speaker {
 public:
  void Play(const Tone& tone) override { tones_.push_back(tone); }
  const std::vector<Tone>& tones() const { return tones_; }
 private:
  std::vector<Tone> tones_;
};

}  // namespace zolt::platform

// The PC speaker: tones of a frequency in Hz for a number of clock ticks
// (1/18.2 s), queued and played in the background. A headless speaker keeps
// the sequence so tests can read it back.
#pragma once

#include <cstddef>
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
  // Seconds of sound handed over and not yet played (0 for a speaker that
  // keeps no sequence), so that a long tone sequence can wait for room.
  virtual double QueuedSeconds() const { return 0; }
  // The short beep of the console bell.
  void Beep() { Play(Tone{800, 4}); }
};

// Keeps the most recent tones instead of playing them, and counts them all:
// a headless station runs for days, so the history must not grow with it.
class RecordingSpeaker : public Speaker {
 public:
  static constexpr std::size_t kRecentTones = 256;

  void Play(const Tone& tone) override {
    if (tones_.size() == kRecentTones) tones_.erase(tones_.begin());
    tones_.push_back(tone);
    ++played_;
  }
  // The last kRecentTones tones, oldest first.
  const std::vector<Tone>& tones() const { return tones_; }
  // Every tone played since start.
  unsigned long long played() const { return played_; }

 private:
  std::vector<Tone> tones_;
  unsigned long long played_ = 0;
};

}  // namespace zolt::platform

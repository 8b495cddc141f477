// The PC speaker: tones of a frequency in Hz for a number of clock ticks
// (1/18.2 s), queued and played in the background. A headless speaker keeps
// the sequence so tests can read it back.
#pragma once

#include <array>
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
// A busy channel sounds a tone for most lines, so a tone is laid into a ring
// of the recent ones; they are put in order only when they are read.
class RecordingSpeaker : public Speaker {
 public:
  static constexpr std::size_t kRecentTones = 256;

  void Play(const Tone& tone) override { recent_[played_++ % kRecentTones] = tone; }
  // The last kRecentTones tones, oldest first.
  const std::vector<Tone>& tones() const {
    const unsigned long long kept = played_ < kRecentTones ? played_ : kRecentTones;
    in_order_.clear();
    for (unsigned long long i = played_ - kept; i < played_; ++i)
      in_order_.push_back(recent_[i % kRecentTones]);
    return in_order_;
  }
  // Every tone played since start.
  unsigned long long played() const { return played_; }

 private:
  std::array<Tone, kRecentTones> recent_{};
  unsigned long long played_ = 0;
  mutable std::vector<Tone> in_order_;  // what tones() last gave
};

}  // namespace zolt::platform

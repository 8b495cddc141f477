// Square-wave tones queued on an SDL audio device.
#include "platform/sdl_speaker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace zolt::platform {
namespace {

constexpr int kWantedSampleRate = 22050;
constexpr int kBufferSamples = 512;

// The audio libraries print complaints of their own on standard error while
// they look for a device (ALSA's "cannot find card" lines on a machine
// without one); while this lives they go nowhere, and the station reports
// the outcome in one line of its own.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null_fd >= 0) ::dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) ::close(null_fd);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

SDL_AudioDeviceID OpenAudioDevice(SDL_AudioSpec& obtained) {
  const QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  // Format and channels stay as asked (SDL converts); only the rate may differ.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device;
}

}  // namespace

std::vector<int16_t> SquareWaveSynth::Render(const Tone& tone) {
  const double length = std::isfinite(tone.duration_ticks) && tone.duration_ticks > 0
                            ? std::round(tone.duration_ticks / kTicksPerSecond * sample_rate_)
                            : 0.0;
  std::vector<int16_t> samples(static_cast<std::size_t>(std::min(length, kLongestTone_s * sample_rate_)), 0);
  const double hz = tone.frequency_hz;
  if (!(hz >= kLowestToneHz && hz < kInaudibleHz && hz <= sample_rate_ / 2.0)) {
    phase_ = 0.0;
    return samples;
  }
  const double step = hz / sample_rate_;
  for (int16_t& s : samples) {
    s = phase_ < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    phase_ += step;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
  return samples;
}

SdlSpeaker::~SdlSpeaker() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Play(const Tone& tone) {
  if (!device_ || !(tone.duration_ticks > 0)) return;
  if (QueuedSeconds() + tone.duration_ticks / kTicksPerSecond > kMaxQueued_s) return;
  const std::vector<int16_t> samples = synth_->Render(tone);
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

double SdlSpeaker::QueuedSeconds() const {
  if (!device_) return 0.0;
  return static_cast<double>(SDL_GetQueuedAudioSize(device_)) / sizeof(int16_t) / synth_->sample_rate();
}

std::unique_ptr<SdlSpeaker> MakeSdlSpeaker() {
  std::unique_ptr<SdlSpeaker> speaker(new SdlSpeaker());
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device = OpenAudioDevice(obtained);
  if (device == 0) {
    std::fprintf(stderr, "zolt: no sound device (%s); sound is off\n", SDL_GetError());
    return speaker;
  }
  speaker->device_ = device;
  speaker->synth_ = std::make_unique<SquareWaveSynth>(obtained.freq);
  SDL_PauseAudioDevice(device, 0);
  return speaker;
}

std::unique_ptr<Speaker> OpenWindowSpeaker() { return MakeSdlSpeaker(); }

}  // namespace zolt::platform

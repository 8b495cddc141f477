// Square-wave tones queued on an SDL audio device.
#include "platform/sdl_speaker.h"

#include <cmath>

namespace zolt::platform {
namespace {

constexpr int kWantedSampleRate = 22050;
constexpr int kBufferSamples = 512;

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
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return speaker;
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  SDL_AudioSpec obtained{};
  // Format and channels stay as asked (SDL converts); only the rate may differ.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return speaker;
  }
  speaker->device_ = device;
  speaker->synth_ = std::make_unique<SquareWaveSynth>(obtained.freq);
  SDL_PauseAudioDevice(device, 0);
  return speaker;
}

std::unique_ptr<Speaker> OpenWindowSpeaker() { return MakeSdlSpeaker(); }

}  // namespace zolt::platform

#include "platform/sound/OfflineMixer.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Clock.h"
#include "platform/sound/MusicCapture.h"
#include "platform/sound/WaveDecoder.h"

namespace qv {

OfflineMixer::OfflineMixer(const Clock& clock) : clock_(clock) {}

bool OfflineMixer::OpenOutput(int index) { return index >= 0 && index < 8; }

uint64_t OfflineMixer::Now() const { return uint64_t{clock_.Ticks()} * kRate / 1000; }

void OfflineMixer::Load(int index, const std::string& path) {
  if (!OpenOutput(index)) throw std::runtime_error("sound output not open");
  sounds_[index].clear();
  errors_[index].clear();
  try {
    sounds_[index] = DecodeWave(path);
  } catch (const std::exception& e) {
    errors_[index] = e.what();
    throw;
  }
}

void OfflineMixer::Play(int index, int mixVolume, bool loop) {
  if (!OpenOutput(index)) throw std::runtime_error("sound output not open");
  if (sounds_[index].empty()) return;
  events_[index].push_back({Now(), std::clamp(mixVolume, 0, MIX_MAX_VOLUME), loop});
  ++plays_;
}

void OfflineMixer::Stop(int index) {
  if (OpenOutput(index)) events_[index].push_back({Now(), -1, false});
}

void OfflineMixer::SetMusic(const std::string& path, int32_t percent, uint32_t ms) {
  music_ = CaptureMusic(path, percent, ms);
}

// Adds data (from its start at `from`) into out[from..to), scaled and
// clipped as the mixer does it.
void OfflineMixer::MixVoice(std::vector<int16_t>& out, const Samples& data, uint64_t from,
                            uint64_t to, int volume, bool loop) {
  const uint64_t frames = data.size() / 2;
  if (frames == 0) return;
  to = std::min<uint64_t>(to, out.size() / 2);
  for (uint64_t f = from, k = 0; f < to; ++f, ++k) {
    if (k == frames) {
      if (!loop) return;
      k = 0;
    }
    for (int c = 0; c < 2; ++c) {
      int16_t& d = out[2 * f + c];
      const int v = d + data[2 * k + c] * volume / MIX_MAX_VOLUME;
      d = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
  }
}

std::vector<int16_t> OfflineMixer::Mix(uint32_t ms) const {
  const uint64_t total = uint64_t{ms} * kRate / 1000;
  std::vector<int16_t> out(total * 2, 0);
  if (!music_.empty()) MixVoice(out, music_, 0, total, MIX_MAX_VOLUME, false);
  for (const auto& events : events_) {
    for (size_t i = 0; i < events.size(); ++i) {
      const Event& e = events[i];
      if (e.Volume < 0) continue;
      // A play lasts until the next play or stop of the same output.
      const uint64_t end = i + 1 < events.size() ? events[i + 1].Sample : total;
      MixVoice(out, sounds_[&events - events_.data()], e.Sample, end, e.Volume, e.Loop);
    }
  }
  return out;
}

}  // namespace qv

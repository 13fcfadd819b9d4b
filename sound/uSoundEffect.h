#pragma once
// TSoundEffect: plays the project's sound effects, one slot per output, up
// to eight at once. When the outputs can't all be opened it falls back to a
// single unmixed voice that plays only slot 0.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class MusicOutput;
class SoundOutputs;

enum TSoundMode : uint8_t { smOutputs = 0, smFallback = 2, smOpening = 3 };

// Attenuation in hundredths of a decibel for a volume in percent:
// volume x 40 - 4000 (100 % full volume, 0 % -40 dB).
int32_t SoundAttenuation(int32_t percent);
// The mixer's linear channel volume (0..128) for an attenuation:
// round(128 x 10^(att / 2000)), with the attenuation held to -10000..0.
int MixerVolume(int32_t attenuation);

class TSoundEffect {
 public:
  static constexpr int kOutputs = 8;

  // Opens the eight outputs in order; the first failure puts the player
  // into smFallback. `outputs` must outlive the player.
  explicit TSoundEffect(SoundOutputs& outputs);
  virtual ~TSoundEffect();
  TSoundEffect(const TSoundEffect&) = delete;
  TSoundEffect& operator=(const TSoundEffect&) = delete;

  // Takes the next slot for `path`; in smOutputs loads it now. A load error
  // propagates after the slot has been taken.
  void AddSound(const std::string& path);
  void PlaySlot(int32_t slot, bool loop);
  // Takes effect at the next PlaySlot.
  void SetVolume(int32_t percent) { volume_ = percent; }
  void StopAll();

  TSoundMode Mode() const { return mode_; }
  int32_t Volume() const { return volume_; }
  int SlotCount() const { return static_cast<int>(paths_.size()); }

 private:
  SoundOutputs& outputs_;
  std::array<bool, kOutputs> open_{};
  std::vector<std::string> paths_;
  TSoundMode mode_ = smOpening;
  int32_t volume_ = 80;
};

// Sets the background music's volume: percent x 10 on the device's 0..1000
// scale. Failures are ignored.
void SetMusicVolume(MusicOutput& player, int32_t percent);

}  // namespace qv

/*
 * Converts volume percentages to mixer and music-device values, and drives eight mixer outputs, or
 * a single voice when an output fails to open. open_ records which outputs the constructor opened,
 * so the destructor releases just those, in reverse order.
 */
#include "sound/uSoundEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/MusicOutput.h"
#include "platform/Round.h"
#include "platform/SoundOutputs.h"

namespace qv {

int32_t SoundAttenuation(int32_t percent) {
  // Computed in 64 bits so large percentages cannot overflow; 50 % gives -2000, that is -20 dB.
  return static_cast<int32_t>(int64_t{percent} * 40 - 4000);
}

int MixerVolume(int32_t attenuation) {
  const int32_t att = std::clamp<int32_t>(attenuation, -10000, 0);
  // -2000 gives 128 x 0.1 = 12.8, rounded to 13; 0 gives 128; -10000 gives 0.00128, rounded to 0.
  return static_cast<int>(Round(128.0 * std::pow(10.0, att / 2000.0)));
}

TSoundEffect::TSoundEffect(SoundOutputs& outputs) : outputs_(outputs) {
  for (int i = 0; i < kOutputs; ++i) {
    bool ok = false;
    try {
      ok = outputs_.OpenOutput(i);
    } catch (...) {
    }
    if (!ok) {
      // smOpening only marks the failure inside the loop and is turned into smFallback after it.
      mode_ = smOpening;
      break;
    }
    open_[i] = true;
    mode_ = smOutputs;
  }
  if (mode_ == smOpening) mode_ = smFallback;
}

TSoundEffect::~TSoundEffect() {
  paths_.clear();
  try {
    StopAll();
  } catch (...) {
  }
  // Outputs that opened before a fallback are idle; they are released too.
  for (int i = kOutputs - 1; i >= 0; --i) {
    if (!open_[i]) continue;
    try {
      outputs_.ReleaseOutput(i);
    } catch (...) {
    }
  }
}

void TSoundEffect::AddSound(const std::string& path) {
  paths_.push_back(path);
  const int slot = SlotCount() - 1;
  // A ninth or later slot keeps its path but loads nothing, and fallback mode loads nothing at
  // all.
  if (mode_ == smOutputs && slot < kOutputs) outputs_.Load(slot, path);
}

void TSoundEffect::PlaySlot(int32_t slot, bool loop) {
  // Out-of-range slots are ignored; in smOutputs slots 8 and up stay silent, and in fallback only
  // slot 0 plays.
  if (slot < 0 || slot > SlotCount() - 1) return;
  if (mode_ == smOutputs) {
    if (slot < kOutputs) outputs_.Play(slot, MixerVolume(SoundAttenuation(volume_)), loop);
  } else if (slot == 0) {
    outputs_.VoicePlay(paths_[0], loop);
  }
}

void TSoundEffect::StopAll() {
  if (mode_ == smOutputs) {
    for (int i = 0; i < kOutputs; ++i) outputs_.Stop(i);
  } else {
    outputs_.VoiceStop();
  }
}

void SetMusicVolume(MusicOutput& player, int32_t percent) {
  try {
    // 50 % gives 500; percentages above 100 are held at 1000 and negatives at 0.
    player.SetVolume(static_cast<int>(std::clamp<int64_t>(int64_t{percent} * 10, 0, 1000)));
  } catch (...) {
  }
}

}  // namespace qv

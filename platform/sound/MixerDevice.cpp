#include "platform/sound/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

namespace qv {

int MixerDevice::users_ = 0;

namespace {

// MIDI goes through fluidsynth with a General MIDI soundfont. The mixer
// looks for Debian's FluidR3 itself; when that is missing and nothing was
// set, the soundfont that Debian's alternatives name is used.
void ChooseSoundFont() {
  if (Mix_GetSoundFonts()) return;
  for (const char* sf : {"/usr/share/sounds/sf2/default-GM.sf2",
                         "/usr/share/sounds/sf3/default-GM.sf3"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(sf, ec)) {
      Mix_SetSoundFonts(sf);
      return;
    }
  }
}

}  // namespace

bool MixerDevice::Acquire() {
  if (users_ > 0) {
    ++users_;
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 1024, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_MID);
  ChooseSoundFont();
  Mix_AllocateChannels(8);
  users_ = 1;
  return true;
}

void MixerDevice::Release() {
  if (users_ <= 0 || --users_ > 0) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerDevice::MixChannels() { return users_ > 0 ? Mix_AllocateChannels(-1) : 0; }

}  // namespace qv

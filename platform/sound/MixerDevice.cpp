#include "platform/sound/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <mutex>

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

#ifdef _WIN32
// Windows has neither ALSA nor PulseAudio: SDL's own choice of driver stands.
void SilenceAlsa() {}
void ChooseDriver() {}
#else
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// A machine without a sound card is silent, and says nothing: ALSA would
// print its failed look-ups on stderr. The library stays loaded, as the
// handler must outlive every later use of it.
void SilenceAlsa() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
      set(&QuietAlsa);
  });
}

// With no sound server listening, the pulse client would make a folder in the
// user's runtime folder and may start a server; the show then goes to the
// devices directly. SDL_AUDIODRIVER, when set, still chooses.
void ChooseDriver() {
  if (std::getenv("PULSE_SERVER")) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  if (runtime && std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", ec))
    return;
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "pipewire,alsa", SDL_HINT_DEFAULT);
}
#endif

}  // namespace

bool MixerDevice::Acquire() {
  if (users_ > 0) {
    ++users_;
    return true;
  }
  SilenceAlsa();
  ChooseDriver();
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

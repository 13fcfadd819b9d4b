#pragma once
// The demo's sounds, made here rather than recorded: water lapping at the
// shore (a seamless loop), a bird's call, and a short tune as MIDI.
#include <filesystem>
#include <string>

#include "platform/WavFile.h"

namespace qvdemo {

// Six seconds of soft lapping water whose end runs into its start.
qv::WavData MakeLakeAmbience(uint32_t seed);
// A bird's call of three rising chirps, under a second.
qv::WavData MakeBirdCall();
// An evening tune of about 16 seconds on the harp.
std::string MakeEveningTune();

// Writes lake.wav, bird.wav and tune.mid into `dir`; gives the scene's
// [Sound0], [Sound1] and [Music] sections.
std::string WriteDemoSounds(const std::filesystem::path& dir);

}  // namespace qvdemo

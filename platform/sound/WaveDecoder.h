#pragma once
// Sound effects are wave files (RIFF WAVE: PCM, float, ADPCM, A-law,
// mu-law), brought to the mixer's format: 44.1 kHz interleaved stereo
// 16-bit. What that costs is known from the header before any sample is
// converted, so the caps hold: the file at most 16 MiB, the converted
// samples at most 64 MiB (about six minutes).
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Throws std::runtime_error naming the file for anything that is not a wave
// file SDL can read, or that is over a cap.
std::vector<int16_t> DecodeWave(const std::string& path);

}  // namespace qv

#pragma once
// Plain 16-bit PCM wave files: written by the demo's sound maker and by the
// offline audio render, read back by checks.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct WavData {
  int Rate = 44100;
  int Channels = 2;
  std::vector<int16_t> Samples;  // interleaved
};

// Throws std::runtime_error when the file can't be written.
void WriteWav16(const std::string& path, const WavData& wav);
// Reads a canonical 16-bit PCM wave file; throws for anything else.
WavData ReadWav16(const std::string& path);

}  // namespace qv

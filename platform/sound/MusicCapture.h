#pragma once
// The background music as samples, for offline renders: the mixer plays it
// on SDL's "disk" driver into nothing, as fast as it can decode, and the
// mixed output is caught until enough is there. The music repeats from its
// end as in the show. Bounded by the length asked for, whatever the file.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// `ms` milliseconds of 44.1 kHz interleaved stereo at `percent` volume.
// Throws std::runtime_error when the file can't be played.
std::vector<int16_t> CaptureMusic(const std::string& path, int32_t percent, uint32_t ms);

}  // namespace qv

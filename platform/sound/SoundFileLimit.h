#pragma once
// Caps on what a sound or music file may cost, checked before it is read, so
// that a damaged or hostile entry (a "sound" of gigabytes) never fills the
// memory: a sound effect is read whole, at most 16 MiB on disk and 64 MiB
// once decoded; music is streamed, at most 64 MiB on disk.
#include <cstdint>
#include <string>

namespace qv {

inline constexpr uint64_t kMaxSoundFileBytes = 16u << 20;
inline constexpr uint64_t kMaxDecodedSoundBytes = 64u << 20;
inline constexpr uint64_t kMaxMusicFileBytes = 64u << 20;

// Throws std::runtime_error naming the file when it is missing, not a
// regular file, or larger than `cap`.
void CheckSoundFile(const std::string& path, uint64_t cap);

}  // namespace qv

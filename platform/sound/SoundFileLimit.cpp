/*
 * Refuses a sound path before anything reads it, throwing a std::runtime_error that names the path
 * when it is not a regular file, its size cannot be read, or it is over `cap` bytes.
 */
#include "platform/sound/SoundFileLimit.h"

#include <filesystem>
#include <stdexcept>

namespace qv {

void CheckSoundFile(const std::string& path, uint64_t cap) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw std::runtime_error(path + ": no such file");
  const uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) throw std::runtime_error(path + ": cannot read");
  if (size > cap)
    throw std::runtime_error(path + ": larger than " + std::to_string(cap >> 20) + " MiB");
}

}  // namespace qv

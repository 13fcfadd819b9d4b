/*
 * Writes and reads 16-bit PCM wave files with the fixed 44-byte header. WriteWav16 builds the
 * header with little-endian helpers and then streams the samples. ReadWav16 loads the whole file,
 * checks the tags, the PCM format and the 16 bits at fixed offsets, and decodes the data that
 * follows.
 */
#include "platform/WavFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qv {

namespace {

void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
}
void Put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v));
  b.push_back(static_cast<char>(v >> 8));
}
// Builds a little-endian value of `bytes` bytes at `at`, starting from the highest address; the
// caller keeps the range inside `b`.
uint32_t Get(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

}  // namespace

void WriteWav16(const std::string& path, const WavData& wav) {
  const uint64_t dataBytes = uint64_t{wav.Samples.size()} * 2;
  // The RIFF size field holds 36 plus the data bytes in 32 bits, which caps the data at 0xFFFFFFFF
  // minus 36.
  if (wav.Channels < 1 || wav.Rate < 1 || dataBytes > 0xFFFFFFFFu - 36)
    throw std::runtime_error(path + ": too long for a wave file");
  std::string head = "RIFF";
  Put32(head, static_cast<uint32_t>(36 + dataBytes));
  head += "WAVEfmt ";
  Put32(head, 16);
  Put16(head, 1);
  Put16(head, static_cast<uint16_t>(wav.Channels));
  Put32(head, static_cast<uint32_t>(wav.Rate));
  // Bytes a second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
  Put32(head, static_cast<uint32_t>(wav.Rate * wav.Channels * 2));
  Put16(head, static_cast<uint16_t>(wav.Channels * 2));
  Put16(head, 16);
  head += "data";
  Put32(head, static_cast<uint32_t>(dataBytes));
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(head.data(), static_cast<std::streamsize>(head.size()));
  for (int16_t s : wav.Samples) {
    const char le[2] = {static_cast<char>(s & 0xFF), static_cast<char>((s >> 8) & 0xFF)};
    f.write(le, 2);
  }
  // Stream errors stick, so this one check also catches a failed open or a failed write.
  if (!f.flush()) throw std::runtime_error("cannot write " + path);
}

WavData ReadWav16(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
      Get(b, 20, 2) != 1 || Get(b, 34, 2) != 16 || b.compare(36, 4, "data") != 0)
    throw std::runtime_error(path + ": not a 16-bit PCM wave file");
  WavData wav;
  wav.Channels = static_cast<int>(Get(b, 22, 2));
  wav.Rate = static_cast<int>(Get(b, 24, 4));
  // The header's size is used only up to the file's end and is rounded down to even: a header
  // saying 100 bytes with 45 present gives 44 bytes, which is 22 samples.
  const size_t bytes = std::min<size_t>(Get(b, 40, 4), b.size() - 44) & ~size_t{1};
  wav.Samples.resize(bytes / 2);
  for (size_t i = 0; i < wav.Samples.size(); ++i)
    wav.Samples[i] = static_cast<int16_t>(Get(b, 44 + 2 * i, 2));
  return wav;
}

}  // namespace qv

/*
 * Decodes one wave file into the mixer's interleaved stereo 16-bit samples. The file size is
 * checked first, then SDL_LoadWAV reads the whole file, and the output size is worked out from the
 * header before any sample is converted. An SDL audio stream then changes channels, sample format
 * and rate in one pass. Both SDL buffers are held by unique_ptrs, so each later throw frees them.
 */
#include "platform/sound/WaveDecoder.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>

#include "platform/sound/MixerDevice.h"
#include "platform/sound/SoundFileLimit.h"

namespace qv {

std::vector<int16_t> DecodeWave(const std::string& path) {
  CheckSoundFile(path, kMaxSoundFileBytes);
  auto fail = [&](const std::string& why) {
    return std::runtime_error(path + ": not a sound the mixer can play (" + why + ")");
  };
  SDL_AudioSpec audio{};
  Uint8* raw = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &audio, &raw, &len)) throw fail(SDL_GetError());
  std::unique_ptr<Uint8, void (*)(Uint8*)> data(raw, SDL_FreeWAV);
  const int frameBytes = audio.channels * int(SDL_AUDIO_BITSIZE(audio.format) / 8);
  if (audio.freq <= 0 || frameBytes <= 0) throw fail("no samples");
  const uint64_t frames = len / uint64_t(frameBytes);
  // One extra frame covers rounding, and each output frame is 4 bytes (two 16-bit channels); e.g.
  // 1,000,000 bytes of 22,050 Hz mono 16-bit is 500,000 frames, so 1,000,001 frames at 44.1 kHz
  // and 4,000,004 bytes, under the cap.
  const uint64_t outBytes = (frames * MixerDevice::kRate / uint64_t(audio.freq) + 1) * 4;
  if (outBytes > kMaxDecodedSoundBytes)
    throw std::runtime_error(path + ": longer than " +
                             std::to_string(kMaxDecodedSoundBytes >> 20) + " MiB of samples");
  SDL_AudioStream* stream = SDL_NewAudioStream(audio.format, audio.channels, audio.freq, AUDIO_S16SYS,
                                               MixerDevice::kChannels, MixerDevice::kRate);
  if (!stream) throw fail(SDL_GetError());
  std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> owner(stream, SDL_FreeAudioStream);
  // Only whole frames are put in, so a partial trailing frame is dropped; the flush makes the
  // stream give out the tail that rate conversion holds back.
  if (SDL_AudioStreamPut(stream, data.get(), int(frames * frameBytes)) != 0 ||
      SDL_AudioStreamFlush(stream) != 0)
    throw fail(SDL_GetError());
  std::vector<int16_t> out(size_t(SDL_AudioStreamAvailable(stream)) / 2);
  const int got = SDL_AudioStreamGet(stream, out.data(), int(out.size() * 2));
  if (got < 0) throw fail(SDL_GetError());
  // Rounds down to a multiple of 4 bytes, then counts int16 values: 10 bytes become 2 frames, 4
  // values.
  out.resize(size_t(got) / 4 * 2);  // whole stereo frames
  if (out.empty()) throw fail("no samples");
  return out;
}

}  // namespace qv

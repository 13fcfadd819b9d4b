#pragma once
// Reading the project file: the block reader over one file, the mask codec
// and the loader that reads a whole project file into its own fields.
#include <array>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/uCommonConst.h"
#include "platform/ByteReader.h"
#include "platform/Surface32.h"

namespace qv {

// A file that cannot be opened, a read past the end, or a length that does
// not fit in what is left of the file.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A project file that is not one (bad magic) or whose mask cannot be decoded.
class EProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr char kProjectMagic[] = "QV060697";

// The largest project file read (its pictures are JPEGs of at most
// Surface32::kMaxPixels; a real project is far smaller).
inline constexpr size_t kMaxProjectFileBytes = size_t{1} << 30;

// Byte-wise block access to a project file's bytes, held in memory. Mode 1
// reads an existing file whole, mode 0 creates (or empties) a file for
// writing; any other mode leaves it closed. Every short read throws
// EInOutError.
class TMyStream {
 public:
  TMyStream(const std::string& fileName, int mode);
  // Reads `bytes`, which must outlive the stream.
  explicit TMyStream(std::span<const uint8_t> bytes) : in_(bytes), reading_(true) {}
  ~TMyStream();
  TMyStream(const TMyStream&) = delete;
  TMyStream& operator=(const TMyStream&) = delete;

  bool IsOpen() const { return reading_ || file_ != nullptr; }
  void ReadBlock(void* buffer, size_t n);
  int32_t ReadInteger();
  std::string ReadMagic(size_t n);
  // Despite its name, reads into a vector: sizes `memory` to n bytes and
  // fills it; n is checked against Remaining() before anything is allocated.
  void ReadToStream(std::vector<uint8_t>& memory, size_t n);
  void WriteBlock(const void* buffer, size_t n);
  // Bytes between the read position and the end.
  int64_t Remaining() const { return static_cast<int64_t>(in_.Remaining()); }

 private:
  std::vector<uint8_t> owned_;  // a file read in mode 1
  ByteReader in_{{}};
  bool reading_ = false;
  FILE* file_ = nullptr;        // the file written in mode 0
};

// Decodes the run-length mask array into `picture`: width mask[0], height
// mask[1], white (0x00FFFFFF) where no run reaches, runs written row by row
// from the top-left. Throws EProjectError when the array has no width and
// height, when the size is negative or too large, or when the runs pass the
// last row; `picture` is then left as it was.
void DecodeMask(const TDynIntArray& mask, Surface32& picture);

// The inverse: the run-length array of a mask picture. A pixel whose colour
// (alpha ignored) is not one of the six region colours is no region.
TDynIntArray EncodeMask(const Surface32& picture);

class TFileLoader {
 public:
  TFileLoader();

  // Reads the whole file (or its bytes). Throws EProjectError("Incorrect
  // Project File!") on a bad magic, EInOutError when the file cannot be read,
  // the mandatory part is cut short or a length does not fit, PictureError
  // for a damaged JPEG. The optional tail (sound slots, object text, extra
  // info, wave records 5..8) stops silently where the file ends or a length
  // does not fit.
  void Load(const std::string& fileName);
  void Load(std::span<const uint8_t> bytes);

  void GetBackground(Surface32& picture) const { picture = background_; }
  void GetPicture(Surface32& picture) const { picture = picture_; }
  // Decodes the run-length mask into a picture of region colours.
  void GetMask(Surface32& picture) const { DecodeMask(Mask, picture); }
  void GetWaveParams(std::array<TWaveParam, 8>& records) const { records = waveParams_; }
  void GetWeatherParam(TWeatherParam& record) const { record = weatherParam_; }
  void GetSounds(std::array<TSoundParam, 8>& slots) const { slots = sounds_; }

  TDynIntArray Mask;
  // Texts as stored (Windows-1252).
  std::string ObjectText;
  std::string Title;
  std::string Description;
  std::string SoundName;
  std::string ExtraInfo;

 private:
  void Reset();
  void Read(TMyStream& in);
  void ReadTail(TMyStream& in);

  Surface32 background_;
  Surface32 picture_;
  TWeatherParam weatherParam_;
  std::array<TWaveParam, 8> waveParams_{};
  std::array<TSoundParam, 8> sounds_{};
};

}  // namespace qv

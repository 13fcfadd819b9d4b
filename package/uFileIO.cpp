/*
 * Reads a project file into a loader's fields, and converts the region mask between its run-length
 * array and a picture. TMyStream holds the whole file in memory, or wraps bytes from the caller,
 * and serves bounds-checked little-endian reads. TFileLoader::Load first resets every field. Read
 * then walks a fixed order: magic, title, description, picture JPEG, a reserved integer, four wave
 * records, the mask array, background JPEG, legacy sound name and weather record. ReadTail reads
 * the optional rest. Short reads and bad lengths throw EInOutError, which is swallowed only inside
 * the tail.
 */
#include "package/uFileIO.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/FileBytes.h"
#include "platform/JpegDecoder.h"
#include "platform/LittleEndian.h"

namespace qv {

// ---- TMyStream ----

TMyStream::TMyStream(const std::string& fileName, int mode) {
  // Mode 1 reads the whole file up to kMaxProjectFileBytes; the runtime_error from ReadFileBytes
  // is rethrown as EInOutError so callers catch a single type.
  if (mode == 1) {
    try {
      owned_ = ReadFileBytes(fileName, kMaxProjectFileBytes);
    } catch (const std::runtime_error& e) {
      throw EInOutError(e.what());
    }
    // in_ views owned_, so owned_ must be filled before this and must not be resized while the
    // stream reads.
    in_ = ByteReader(owned_);
    reading_ = true;
  } else if (mode == 0) {
    // In mode 0 in_ stays empty, so any read on a writing stream throws.
    file_ = std::fopen(fileName.c_str(), "wb");
    if (!file_) throw EInOutError("cannot open " + fileName);
  }
}

TMyStream::~TMyStream() {
  if (file_) std::fclose(file_);
}

void TMyStream::ReadBlock(void* buffer, size_t n) {
  if (n == 0) return;
  // The check comes before memcpy so a cut-short file throws instead of copying past the held
  // bytes.
  if (n > in_.Remaining()) throw EInOutError("read past the end of the file");
  std::memcpy(buffer, in_.Bytes(n).data(), n);
}

int32_t TMyStream::ReadInteger() {
  uint8_t b[4];
  ReadBlock(b, 4);
  // Bytes 05 00 00 00 give 5.
  return GetLEInt32(b);
}

std::string TMyStream::ReadMagic(size_t n) {
  std::string s(n, '\0');
  ReadBlock(s.data(), n);
  return s;
}

void TMyStream::ReadToStream(std::vector<uint8_t>& memory, size_t n) {
  // Checked before resize so a huge declared length fails without allocating.
  if (static_cast<int64_t>(n) > Remaining())
    throw EInOutError("a block of " + std::to_string(n) + " bytes runs past the end of the file (" +
                      std::to_string(Remaining()) + " bytes left)");
  memory.resize(n);
  ReadBlock(memory.data(), n);
}

void TMyStream::WriteBlock(const void* buffer, size_t n) {
  // Also throws on a stream opened for reading, whose file_ is null.
  if (!file_ || std::fwrite(buffer, 1, n, file_) != n) throw EInOutError("write failed");
}

// ---- mask codec ----

void DecodeMask(const TDynIntArray& mask, Surface32& picture) {
  // mask[0] and mask[1] are width and height; runs start at index 2.
  if (mask.size() < 2) throw EProjectError("mask array holds no width and height");
  const int32_t w = mask[0], h = mask[1];
  if (w < 0 || h < 0 || w > Surface32::kMaxSide || h > Surface32::kMaxSide ||
      static_cast<int64_t>(w) * h > Surface32::kMaxPixels)
    throw EProjectError("mask size " + std::to_string(w) + " x " + std::to_string(h) +
                        " is out of range");
  // Pixels no run reaches stay white with alpha 0.
  Surface32 out(w, h, 0x00FFFFFF);
  const int64_t total = static_cast<int64_t>(out.Width()) * out.Height();
  int64_t pos = 0;
  for (size_t i = 2; i < mask.size(); ++i) {
    const Run run = SplitRun(mask[i]);
    if (run.Length <= 0) continue;
    // Keeps every run inside the picture. With w or h zero the total is 0, so any positive run
    // throws here before pos / w could divide by zero.
    if (run.Length > total - pos) throw EProjectError("mask runs pass the last row");
    const uint32_t color = IndexToColor(run.ColorIndex);
    int64_t left = run.Length;
    while (left > 0) {
      // Runs wrap across row ends: with w = 10, pos = 7 and a run of 5, the first chunk fills x
      // 7..9 of row 0, and the second fills x 0..1 of row 1.
      const int y = static_cast<int>(pos / w), x = static_cast<int>(pos % w);
      const int n = static_cast<int>(std::min<int64_t>(left, w - x));
      uint32_t* row = out.Row(y);
      std::fill(row + x, row + x + n, color);
      pos += n;
      left -= n;
    }
  }
  // Assigned only after every run has been checked, so a throw leaves `picture` as it was.
  picture = std::move(out);
}

TDynIntArray EncodeMask(const Surface32& picture) {
  TDynIntArray mask{picture.Width(), picture.Height()};
  // -1 matches no index, so the first pixel always opens a run.
  int current = -1;
  int32_t length = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint32_t* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      // Alpha is masked off so only the colour picks the region index.
      const int index = ColorToIndex(row[x] & 0x00FFFFFF);
      if (index != current) {
        // Runs are packed as length * 10 + index and continue across row ends, as DecodeMask
        // expects. Three pixels of index 2 followed by one of index 5 give 32 and 15.
        if (length > 0) mask.push_back(length * 10 + current);
        current = index;
        length = 0;
      }
      ++length;
    }
  }
  // Flushes the last run; an empty picture yields only width and height.
  if (length > 0) mask.push_back(length * 10 + current);
  return mask;
}

// ---- TFileLoader ----

namespace {

// A 32-bit length as read; fails when it is negative or runs past the end.
size_t ReadLength(TMyStream& in, const char* what, bool negativeIsEmpty) {
  const int32_t n = in.ReadInteger();
  if (n < 0) {
    if (negativeIsEmpty) return 0;
    throw EInOutError(std::string(what) + " length " + std::to_string(n) + " is negative");
  }
  // Compares against the bytes left, so a length can never ask for more than the file still holds.
  if (n > in.Remaining())
    throw EInOutError(std::string(what) + " length " + std::to_string(n) +
                      " runs past the end of the file (" + std::to_string(in.Remaining()) +
                      " bytes left)");
  return static_cast<size_t>(n);
}

// A text; in the mandatory part a negative length fails, in the tail it is
// an empty text.
std::string ReadText(TMyStream& in, const char* what, bool mandatory) {
  // In the tail a negative length reads as empty text.
  const size_t n = ReadLength(in, what, !mandatory);
  std::string s(n, '\0');
  in.ReadBlock(s.data(), n);
  return s;
}

Surface32 ReadJpeg(TMyStream& in, std::vector<uint8_t>& scratch, const char* what) {
  const size_t n = ReadLength(in, what, false);
  in.ReadToStream(scratch, n);
  // scratch is cleared but keeps its capacity, so the background read reuses the same buffer.
  Surface32 image = JpegDecoder::Decode(std::span<const uint8_t>(scratch)).Image;
  scratch.clear();
  return image;
}

template <size_t N>
std::array<uint8_t, N> ReadRecord(TMyStream& in) {
  std::array<uint8_t, N> b;
  in.ReadBlock(b.data(), N);
  return b;
}

}  // namespace

TFileLoader::TFileLoader() {
  for (TWaveParam& w : waveParams_) w = TWaveParam::Zero();
}

void TFileLoader::Load(const std::string& fileName) {
  // Reset comes first so nothing from an earlier load mixes with this file.
  Reset();
  TMyStream in(fileName, 1);
  Read(in);
}

void TFileLoader::Load(std::span<const uint8_t> bytes) {
  Reset();
  TMyStream in(bytes);
  Read(in);
}

void TFileLoader::Reset() {
  for (TWaveParam& w : waveParams_) w = TWaveParam{};
  Mask.clear();
  ObjectText.clear();
  Title.clear();
  Description.clear();
  SoundName.clear();
  ExtraInfo.clear();
  background_.Clear();
  picture_.Clear();
  weatherParam_ = TWeatherParam{};
  sounds_ = {};
}

void TFileLoader::Read(TMyStream& in) {
  std::vector<uint8_t> scratch;

  // Checking Remaining first makes a too-short file fail as a bad project (EProjectError) rather
  // than as a read error.
  if (in.Remaining() < 8 || in.ReadMagic(8) != kProjectMagic)
    throw EProjectError("Incorrect Project File!");
  Title = ReadText(in, "title", true);
  Description = ReadText(in, "description", true);
  picture_ = ReadJpeg(in, scratch, "picture");
  in.ReadInteger();  // reserved
  for (int i = 0; i < 4; ++i)
    waveParams_[i] = TWaveParam::FromBytes(ReadRecord<TWaveParam::kSize>(in));

  const int32_t m = in.ReadInteger();
  // Each mask value is four bytes; the count is checked against what is left before anything is
  // allocated.
  if (m < 0 || static_cast<int64_t>(m) * 4 > in.Remaining())
    throw EInOutError("mask count " + std::to_string(m) + " does not fit the " +
                      std::to_string(in.Remaining()) + " bytes left");
  Mask.assign(static_cast<size_t>(m), 0);
  for (int32_t& v : Mask) v = in.ReadInteger();

  background_ = ReadJpeg(in, scratch, "background");
  SoundName = ReadText(in, "legacy sound", true);
  weatherParam_ = TWeatherParam::FromBytes(ReadRecord<TWeatherParam::kSize>(in));
  ReadTail(in);
}

void TFileLoader::ReadTail(TMyStream& in) {
  // The tail is optional: the file may end anywhere in it, and whatever was
  // read before that point stays.
  try {
    // A file that ends right after the weather record has no tail; the defaults from Reset stay.
    if (in.Remaining() < 1) return;
    // All eight sound slots are read in one go before the texts.
    for (TSoundParam& s : sounds_) s = TSoundParam::FromBytes(ReadRecord<TSoundParam::kSize>(in));
    ObjectText = ReadText(in, "object text", false);
    ExtraInfo = ReadText(in, "extra info", false);
    // A negative k reads no extra wave records.
    const int32_t k = in.ReadInteger();
    // Only four records fit after the first four; more are not read.
    for (int32_t i = 0; i < std::min<int32_t>(k, 4); ++i)
      waveParams_[4 + i] = TWaveParam::FromBytes(ReadRecord<TWaveParam::kSize>(in));
  } catch (const EInOutError&) {
  }
}

}  // namespace qv

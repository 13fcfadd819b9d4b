// The fuzzers' seed corpus: small valid pictures of each format written by
// our fixtures and encoders, and a few damaged ones. The test builds them,
// checks that each behaves as named, and checks the copies committed under
// fuzz/corpus/. With QV_WRITE_CORPUS set to a folder it also writes them
// there (one sub-folder a format), which is how the committed seeds were made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "PictureFixtures.h"
#include "platform/BmpDecoder.h"
#include "platform/GifDecoder.h"
#include "platform/JpegDecoder.h"
#include "platform/JpegEncoder.h"
#include "platform/PngDecoder.h"

namespace qv {
namespace {

using Bytes = std::vector<uint8_t>;
using Seeds = std::map<std::string, Bytes>;  // file name -> bytes
// ExpectBehavesAsNamed holds every seed, generated or committed, to this size.
constexpr size_t kMaxSeedBytes = 4096;

// Returns the first keep bytes of a copy; a keep past the size would pad with zero bytes instead.
Bytes Cut(Bytes b, size_t keep) {
  b.resize(keep);
  return b;
}

// Inverts every bit of one byte in a copy; at must lie inside b.
Bytes Flip(Bytes b, size_t at) {
  b[at] ^= 0xFF;
  return b;
}

// Sets the sample precision in the frame header (after FF C0 and the
// 16-bit length) to 7 bits, which no decoder accepts.
Bytes BadPrecision(Bytes jpeg) {
  // Searches from byte 2, past SOI, for the first FF C0 marker; i + 4 is the precision byte after
  // the two length bytes. A stream without FF C0 comes back unchanged.
  for (size_t i = 2; i + 4 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 4] = 7;
      break;
    }
  return jpeg;
}

Seeds JpegSeeds() {
  Surface32 card(24, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) card.SetPixel(x, y, uint32_t(x * 10) << 16 | uint32_t(y * 15) << 8 | 0x40);
  // This stream is also the base of both damaged JPEG seeds.
  const Bytes colour = JpegEncoder::Encode(card, 50);
  Bytes grey(12 * 8);
  // Sample i is 2i, so the 96 samples run 0, 2, ... 190.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 2);
  Bytes cmyk(8 * 8 * 4, 0xFF);
  // Each pixel is four 0xFF bytes except the second, set to the pixel's byte offset 0, 4, ... 252.
  for (size_t i = 0; i < cmyk.size(); i += 4) cmyk[i + 1] = uint8_t(i);
  return {{"valid-colour.jpg", colour},
          {"valid-grey-progressive.jpg", fixtures::WriteWithLibjpeg(12, 8, 1, JCS_GRAYSCALE, grey, true)},
          {"valid-cmyk.jpg", fixtures::WriteWithLibjpeg(8, 8, 4, JCS_CMYK, cmyk, false)},
          {"damaged-truncated.jpg", Cut(colour, colour.size() / 2)},
          {"damaged-precision.jpg", BadPrecision(colour)}};
}

Seeds PngSeeds() {
  using fixtures::PngOf;
  // Four bits a pixel, high nibble first: row 0 is indexes 0 1 2 3 4 and row 1 is 3 2 1 0 0, and
  // each last byte's low nibble is padding.
  fixtures::PngLayout palette = PngOf(5, 2, PNG_COLOR_TYPE_PALETTE, 4, {{0x01, 0x23, 0x40}, {0x32, 0x10, 0x00}});
  palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}, {200, 200, 200}};
  // tRNS covers only entries 0..2, so entries 3 and 4 stay opaque.
  palette.paletteAlpha = {0, 128, 255};
  fixtures::PngLayout grey16 = PngOf(9, 9, PNG_COLOR_TYPE_GRAY, 16, {});
  for (int y = 0; y < 9; ++y) {
    Bytes row;
    // Each 16-bit sample is big-endian: high byte x * 28 and low byte y * 28, up to 224.
    for (int x = 0; x < 9; ++x) row.insert(row.end(), {uint8_t(x * 28), uint8_t(y * 28)});
    grey16.rows.push_back(row);
  }
  // At 9 x 9, every Adam7 pass holds at least one pixel.
  grey16.interlaced = true;
  const Bytes rgba = fixtures::WritePng(PngOf(3, 2, PNG_COLOR_TYPE_RGBA, 8,
                                             {{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0},
                                              {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}));
  // Byte size - 20 is one of the last four IDAT data bytes, ahead of the IDAT CRC and the 12-byte
  // IEND chunk, so both damaged PNG seeds touch the compressed stream's end.
  return {{"valid-rgba.png", rgba},
          {"valid-palette-trns.png", fixtures::WritePng(palette)},
          {"valid-grey16-interlaced.png", fixtures::WritePng(grey16)},
          {"damaged-truncated.png", Cut(rgba, rgba.size() - 20)},
          {"damaged-idat.png", Flip(rgba, rgba.size() - 20)}};
}

Seeds GifSeeds() {
  fixtures::GifLayout anim;
  anim.width = 5, anim.height = 9, anim.loop = 0;
  anim.global = {{0, 0, 0}, {255, 255, 0}, {0, 128, 255}, {255, 255, 255}};
  fixtures::FrameLayout a;
  // Frame a fills the 5 x 9 screen, interlaced so its rows touch all four passes, with index 0
  // transparent.
  a.width = 5, a.height = 9, a.interlaced = true, a.control = true, a.delay = 10, a.transparent = 0;
  for (int i = 0; i < 45; ++i) a.indexes.push_back(uint8_t(i % 3));
  fixtures::FrameLayout b;
  b.left = 1, b.top = 2, b.width = 2, b.height = 2, b.indexes = {0, 1, 1, 0};
  // Frame b uses its own two-colour table instead of the global one and has disposal 2.
  b.local = {{7, 7, 7}, {250, 0, 0}};
  b.control = true, b.delay = 5, b.disposal = 2;
  anim.frames = {a, b};
  fixtures::GifLayout plain;
  plain.width = 3, plain.height = 2;
  plain.global = {{1, 2, 3}, {4, 5, 6}};
  fixtures::FrameLayout f;
  f.width = 3, f.height = 2, f.indexes = {0, 1, 0, 1, 0, 1};
  plain.frames = {f};
  // One frame for each remaining disposal, the last without a control block.
  fixtures::GifLayout disposals;
  disposals.width = 4, disposals.height = 4, disposals.loop = 3;
  disposals.global = {{0, 0, 0}, {255, 255, 255}};
  fixtures::FrameLayout keep, previous, bare;
  // keep covers the screen with disposal 1 and index 1 transparent; previous uses disposal 3; bare
  // has no control block.
  keep.width = 4, keep.height = 4, keep.control = true, keep.disposal = 1, keep.transparent = 1;
  keep.indexes.assign(16, 0);
  previous.left = 1, previous.top = 1, previous.width = 2, previous.height = 2;
  previous.control = true, previous.disposal = 3, previous.indexes = {1, 0, 0, 1};
  bare.width = 1, bare.height = 1, bare.indexes = {1};
  disposals.frames = {keep, previous, bare};
  const Bytes animBytes = fixtures::WriteGif(anim);
  // Cutting one byte drops only the trailer, which must still decode; cutting 12 also removes the
  // end of the last frame.
  return {{"valid-animation.gif", animBytes},
          {"valid-disposals.gif", fixtures::WriteGif(disposals)},
          {"valid-plain.gif", fixtures::WriteGif(plain)},
          {"damaged-truncated.gif", Cut(animBytes, animBytes.size() - 12)},
          {"valid-no-trailer.gif", Cut(animBytes, animBytes.size() - 1)}};
}

Seeds BmpSeeds() {
  using fixtures::MakeBmp;
  // Each 3-byte row is padded to 4 and stored bottom row first: 0 1 2 pad, then 0 2 1 pad.
  const Bytes palette8 = MakeBmp(40, 3, 2, 8, 0, {}, {0x102030, 0xAABBCC, 0x00FF00}, {0, 1, 2, 0, 2, 1, 0, 0});
  // A negative height makes the top-down seed's rows run top first. damaged-palette-index flips
  // the first pixel byte (size - 8) from 0 to 255, past the three palette entries. In the 565
  // seed, pixel bytes E0 07 read 0x07E0, pure green under those masks.
  return {
      {"valid-24.bmp", MakeBmp(40, 2, 2, 24, 0, {}, {}, {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 9, 9, 9, 0, 0})},
      {"valid-8-topdown.bmp", MakeBmp(40, 3, -2, 8, 0, {}, {0x102030, 0xAABBCC, 0x00FF00}, {0, 1, 2, 0, 2, 1, 0, 0})},
      {"valid-rle8.bmp", MakeBmp(40, 4, 3, 8, 1, {}, {0xFF0000, 0x00FF00, 0x0000FF},
                                 {4, 1, 0, 0, 0, 3, 2, 0, 2, 0, 0, 2, 0, 1, 1, 0, 0, 0, 0, 1})},
      {"valid-rle4.bmp", MakeBmp(40, 5, 1, 4, 2, {}, {0x11, 0x22}, {3, 0x10, 0, 3, 0x10, 0x00, 0, 1})},
      {"valid-565.bmp", MakeBmp(40, 2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, {0xE0, 0x07, 0x10, 0x84})},
      {"valid-32-v5-alpha.bmp", MakeBmp(124, 1, 1, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, {9, 8, 7, 0x40})},
      {"valid-core-4.bmp", MakeBmp(12, 3, 1, 4, 0, {}, {1, 2, 3, 4, 5}, {0x40, 0x20, 0, 0})},
      {"valid-1.bmp", MakeBmp(40, 9, 2, 1, 0, {}, {0x000000, 0xFFFFFF}, {0xA5, 0x80, 0, 0, 0x5A, 0x00, 0, 0})},
      {"damaged-truncated.bmp", Cut(palette8, palette8.size() - 3)},
      {"damaged-palette-index.bmp", Flip(palette8, palette8.size() - 8)},
  };
}

// Ties a corpus folder to its seed builder and to a decode call whose result is dropped; only
// whether it throws matters.
struct Format {
  const char* folder;
  std::function<Seeds()> make;
  std::function<void(std::span<const uint8_t>)> decode;
};

const Format kFormats[] = {
    {"jpeg", JpegSeeds, [](std::span<const uint8_t> d) { JpegDecoder::Decode(d); }},
    {"png", PngSeeds, [](std::span<const uint8_t> d) { PngDecoder::Decode(d); }},
    {"gif", GifSeeds, [](std::span<const uint8_t> d) { GifDecoder::Decode(d); }},
    {"bmp", BmpSeeds, [](std::span<const uint8_t> d) { BmpDecoder::Decode(d); }},
};

// The name prefix is the expectation: valid- must decode without throwing, damaged- must throw
// PictureError, and any other name fails.
void ExpectBehavesAsNamed(const Format& f, const std::string& name, const Bytes& bytes) {
  SCOPED_TRACE(std::string(f.folder) + "/" + name);
  EXPECT_LE(bytes.size(), kMaxSeedBytes);
  if (name.rfind("valid-", 0) == 0)
    EXPECT_NO_THROW(f.decode(bytes));
  else if (name.rfind("damaged-", 0) == 0)
    EXPECT_THROW(f.decode(bytes), PictureError);
  else
    ADD_FAILURE() << "seed names start with valid- or damaged-";
}

TEST(SeedCorpus, GeneratedSeedsBehaveAsNamed) {
  // When unset, the test only checks the seeds; when set, it also overwrites same-named files in
  // each format's folder.
  const char* out = std::getenv("QV_WRITE_CORPUS");
  for (const Format& f : kFormats) {
    const Seeds seeds = f.make();
    for (const auto& [name, bytes] : seeds) {
      ExpectBehavesAsNamed(f, name, bytes);
      if (out) {
        const std::filesystem::path dir = std::filesystem::path(out) / f.folder;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      }
    }
  }
}

TEST(SeedCorpus, CommittedSeedsBehaveAsNamed) {
  for (const Format& f : kFormats) {
    // directory_iterator throws if the folder is missing, which fails the test.
    const std::filesystem::path dir = std::filesystem::path(QV_SOURCE_DIR) / "fuzz" / "corpus" / f.folder;
    int valid = 0, damaged = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string name = entry.path().filename().string();
      // Inputs merged in by scripts/fuzz.sh carry hash names; the corpus
      // replay runs them.
      if (name.rfind("valid-", 0) != 0 && name.rfind("damaged-", 0) != 0) continue;
      ExpectBehavesAsNamed(f, name, bytes);
      (name.rfind("valid-", 0) == 0 ? valid : damaged)++;
    }
    // Each folder must hold at least two valid and one damaged named seed, so an emptied corpus
    // cannot pass.
    EXPECT_GE(valid, 2) << f.folder;
    EXPECT_GE(damaged, 1) << f.folder;
  }
}

}  // namespace
}  // namespace qv

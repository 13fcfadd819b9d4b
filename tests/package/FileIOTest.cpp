/*
 * Tests the project-file reading layer. TMyStream does bounded reads from a file or from memory
 * and throws EInOutError on a short read. DecodeMask and EncodeMask convert between a run-length
 * array and a picture whose colours map to region indices through ColorToIndex and IndexToColor.
 * TFileLoader reads a ProjectFixture's bytes from disk or memory: a cut or a bad length in the
 * mandatory part throws, while the optional tail (sounds, object text, extra info, extra wave
 * records) stops quietly and keeps what was read. ProjectWriter must reproduce the fixture's bytes
 * exactly.
 */
#include <gtest/gtest.h>

#include <span>

#include "PackageTestFiles.h"
#include "ProjectFileFixture.h"
#include "package/ProjectWriter.h"
#include "package/uFileIO.h"

using namespace qvtest;
using qv::Surface32;
using qv::TDynIntArray;
using qv::TFileLoader;

namespace {

// This is the colour an unreached mask pixel keeps after decoding, and ColorToIndex maps it to
// index 0.
constexpr uint32_t kWhite = 0x00FFFFFF;

TEST(TMyStream, ReadsAndRaisesOnShortReads) {
  TempDir dir;
  Bytes b;
  Append(b, std::string("QV060697"));
  AppendI32(b, -2);
  Append(b, std::string("xyz"));
  WriteFile(dir.File("f"), b);

  // With a second argument of 1, a missing file throws, as checked below. With 7, it does not
  // throw and IsOpen reports false.
  qv::TMyStream s(dir.File("f"), 1);
  EXPECT_EQ(s.ReadMagic(8), "QV060697");
  EXPECT_EQ(s.ReadInteger(), -2);
  std::vector<uint8_t> mem;
  // The four-byte read fails with only three bytes left and puts nothing into mem, so the
  // three-byte read that follows still gets all of "xyz".
  EXPECT_THROW(s.ReadToStream(mem, 4), qv::EInOutError);  // only 3 left
  EXPECT_TRUE(mem.empty());
  s.ReadToStream(mem, 3);
  EXPECT_EQ(mem, (Bytes{'x', 'y', 'z'}));
  // The stream is now at its end, so any further read throws.
  EXPECT_THROW(s.ReadInteger(), qv::EInOutError);

  qv::TMyStream m(b);  // the same bytes in memory
  EXPECT_EQ(m.ReadMagic(8), "QV060697");
  EXPECT_EQ(m.ReadInteger(), -2);
  EXPECT_EQ(m.Remaining(), 3);
  EXPECT_THROW(m.ReadInteger(), qv::EInOutError);
  EXPECT_EQ(m.Remaining(), 3) << "a failed read moves nothing";

  EXPECT_THROW(qv::TMyStream(dir.File("missing"), 1), qv::EInOutError);
  EXPECT_FALSE(qv::TMyStream(dir.File("missing"), 7).IsOpen());
}

// The mask array is laid out as the width and the height, followed by runs. Each run is length *
// 10 + colour index.
struct MaskCase {
  const char* name;
  TDynIntArray mask;
  bool ok;
  int width, height;
  std::vector<uint32_t> pixels;  // row by row, when ok
};

TEST(DecodeMask, Table) {
  const uint32_t B = 0x000000FF, Y = 0x00FFFF00, C = 0x0000FFFF, W = kWhite;
  // For example, 86 is an 8-pixel run of index 6, which fills all of 4 x 2. The runs 21 and 30
  // cover only 5 of 3 x 2 pixels, so the last pixel stays white. 51 asks for 5 pixels where 4
  // exist, so it fails. A side may be at most 16384, and a 16384 x 16384 picture is still
  // rejected.
  const std::vector<MaskCase> cases = {
      {"one run fills all", {4, 2, 86}, true, 4, 2, {C, C, C, C, C, C, C, C}},
      {"unreached pixel stays white", {3, 2, 21, 30}, true, 3, 2, {B, B, 0, 0, 0, W}},
      {"run of colour 0 writes 0", {1, 1, 10}, true, 1, 1, {0}},
      {"run across a row end", {2, 2, 31, 14}, true, 2, 2, {B, B, B, Y}},
      {"no runs", {2, 1}, true, 2, 1, {W, W}},
      {"colour index 7 is no region", {2, 1, 27}, true, 2, 1, {0, 0}},
      {"zero and negative runs are skipped", {2, 1, 0, -15, 21}, true, 2, 1, {B, B}},
      {"runs past the last row", {2, 2, 51}, false, 0, 0, {}},
      {"later run past the last row", {3, 2, 21, 30, 21}, false, 0, 0, {}},
      {"no height", {4}, false, 0, 0, {}},
      {"empty", {}, false, 0, 0, {}},
      {"negative width", {-1, 4}, false, 0, 0, {}},
      {"negative height", {4, -1}, false, 0, 0, {}},
      {"side too long", {16385, 1}, false, 0, 0, {}},
      {"too many pixels", {16384, 16384}, false, 0, 0, {}},
      {"zero width with a run", {0, 3, 11}, false, 0, 0, {}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The picture starts at 1 x 1, so a failing case can show that decoding left it unchanged.
    Surface32 pic(1, 1, 0x12345678);
    if (!c.ok) {
      EXPECT_THROW(qv::DecodeMask(c.mask, pic), qv::EProjectError);
      EXPECT_EQ(pic.Width(), 1) << "a failed decode leaves the picture alone";
      continue;
    }
    qv::DecodeMask(c.mask, pic);
    ASSERT_EQ(pic.Width(), c.width);
    ASSERT_EQ(pic.Height(), c.height);
    std::vector<uint32_t> got(pic.Bits(), pic.Bits() + c.width * c.height);
    EXPECT_EQ(got, c.pixels);
  }
}

TEST(ColorToIndex, Table) {
  const std::vector<std::pair<uint32_t, int>> cases = {
      {0x00FFFFFF, 0}, {0x00000000, 0}, {0x000000FF, 1}, {0x00FF00FF, 2}, {0x00FF0000, 3},
      {0x00FFFF00, 4}, {0x0000FF00, 5}, {0x0000FFFF, 6}, {0xFF0000FF, 0}, {0x00FF0001, 0}};
  for (const auto& [value, index] : cases) EXPECT_EQ(qv::ColorToIndex(value), index) << value;
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(qv::ColorToIndex(qv::IndexToColor(i)), i);
}

TEST(EncodeMask, RoundTripsThroughDecode) {
  // Region colours with an opaque alpha byte (as a decoded PNG gives them),
  // other colours, and runs that cross row ends.
  Surface32 pic(7, 5, 0xFF0000FF);
  const uint32_t others[] = {0xFF123456, 0xFFFFFFFF, 0xFF000000, 0xFFFF00FF, 0xFF00FFFF};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      if ((x * 3 + y * 5) % 4 == 0) pic.SetPixel(x, y, others[(x + y) % 5]);
  // Region colours here carry an 0xFF alpha byte, and the round trip below expects them to be
  // encoded by their low 24 bits.
  const TDynIntArray runs = qv::EncodeMask(pic);
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs[0], 7);
  EXPECT_EQ(runs[1], 5);
  Surface32 back;
  qv::DecodeMask(runs, back);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const uint32_t rgb = pic.Pixel(x, y) & 0x00FFFFFF;
      EXPECT_EQ(back.Pixel(x, y), qv::IndexToColor(qv::ColorToIndex(rgb))) << x << "," << y;
    }
  // A 3 x 3 picture of index 3 gives one run of 9 pixels: 9 * 10 + 3 = 93.
  EXPECT_EQ(qv::EncodeMask(Surface32(3, 3, 0x00FF0000)), (TDynIntArray{3, 3, 93}));
}

class LoaderTest : public ::testing::Test {
 protected:
  // Every call writes to the same p.qvp, overwriting the previous bytes.
  std::string Save(const Bytes& b) {
    WriteFile(dir_.File("p.qvp"), b);
    return dir_.File("p.qvp");
  }
  TempDir dir_;
};

TEST_F(LoaderTest, ReadsEveryField) {
  ProjectFixture f;
  f.waves[0].Amplitude = 11;
  f.waves[3].Reflection = 1;
  f.waves[5].Speed = 33;
  f.waves[7].Period = 720;
  f.weather = {2, 300, 4, 20, 15, 7};
  f.sounds[0] = {"bell.wav", 1, 3, 9};
  f.sounds[1] = {"surf.wav", 2, 5, 0};
  f.objectText = "[Obj0]\r\nObjType=IMG\r\n";
  f.extraInfo = "[BuildScr],Sound=0";
  TFileLoader l;
  l.Load(Save(f.Build()));
  EXPECT_EQ(l.Title, "Lake");
  EXPECT_EQ(l.Description, "A lake");
  EXPECT_EQ(l.SoundName, "<NO SOUND>");
  EXPECT_EQ(l.ObjectText, f.objectText);
  EXPECT_EQ(l.ExtraInfo, f.extraInfo);
  EXPECT_EQ(l.Mask, f.mask);
  std::array<qv::TWaveParam, 8> waves;
  l.GetWaveParams(waves);
  EXPECT_EQ(waves, f.waves);
  qv::TWeatherParam w;
  l.GetWeatherParam(w);
  EXPECT_EQ(w, f.weather);
  std::array<qv::TSoundParam, 8> sounds;
  l.GetSounds(sounds);
  EXPECT_EQ(sounds, f.sounds);
  Surface32 bg, pic, mask;
  l.GetBackground(bg);
  l.GetPicture(pic);
  l.GetMask(mask);
  EXPECT_EQ(bg.Width(), 4);
  EXPECT_EQ(pic.Width(), 3);
  EXPECT_EQ(pic.Height(), 2);
  EXPECT_EQ(mask.Pixel(3, 1), 0x0000FFFFu);

  // The bytes in memory read the same.
  TFileLoader m;
  m.Load(std::span<const uint8_t>(f.bytes));
  EXPECT_EQ(m.Title, l.Title);
  EXPECT_EQ(m.ObjectText, l.ObjectText);
  EXPECT_EQ(m.ExtraInfo, l.ExtraInfo);
  EXPECT_EQ(m.Mask, l.Mask);
  std::array<qv::TWaveParam, 8> memoryWaves;
  m.GetWaveParams(memoryWaves);
  EXPECT_EQ(memoryWaves, waves);
  Surface32 memoryBg;
  m.GetBackground(memoryBg);
  EXPECT_EQ(memoryBg.Width(), bg.Width());

  // The writer produces the same bytes as the field-by-field fixture.
  qv::ProjectDescription d;
  d.Title = f.title;
  d.Description = f.description;
  d.PictureJpeg = f.picture;
  d.BackgroundJpeg = f.background;
  d.WaveParams = f.waves;
  d.Mask = f.mask;
  d.Weather = f.weather;
  d.Sounds = f.sounds;
  d.ObjectText = f.objectText;
  d.ExtraInfo = f.extraInfo;
  size_t tail = 0;
  // The writer also reports where the optional tail begins, and this must match the fixture's
  // "tail" offset.
  EXPECT_EQ(qv::ProjectWriter::Write(d, &tail), f.bytes);
  EXPECT_EQ(tail, f.at.at("tail"));
}

TEST_F(LoaderTest, FileEndingAfterWeatherLoadsWithDefaults) {
  ProjectFixture f;
  f.sounds[0].FileName = "x.wav";
  f.objectText = "[Obj0]";
  f.waves[4].Amplitude = 99;
  Bytes b = f.Build();
  // Cutting exactly at the tail leaves the mandatory part whole, so loading succeeds with every
  // tail field at its default.
  b.resize(f.at.at("tail"));
  TFileLoader l;
  l.Load(Save(b));
  std::array<qv::TSoundParam, 8> sounds;
  l.GetSounds(sounds);
  EXPECT_EQ(sounds, (std::array<qv::TSoundParam, 8>{}));
  EXPECT_EQ(l.ObjectText, "");
  EXPECT_EQ(l.ExtraInfo, "");
  std::array<qv::TWaveParam, 8> waves;
  l.GetWaveParams(waves);
  // Wave records 4..7 come from the tail, so after this cut they keep their defaults even though
  // the fixture set waves[4].
  for (int i = 4; i < 8; ++i) EXPECT_EQ(waves[i], qv::TWaveParam{}) << i;
}

TEST_F(LoaderTest, TailCutAnywhereKeepsWhatWasRead) {
  ProjectFixture f;
  f.sounds[0] = {"a.wav", 1, 2, 3};
  f.sounds[1] = {"b.wav", 0, 0, 0};
  f.sounds[2] = {"c.wav", 0, 0, 0};
  f.objectText = "[Obj0]";
  f.extraInfo = "[BuildExe]";
  f.waves[4].Amplitude = 41;
  f.waves[5].Amplitude = 42;
  f.Build();
  struct Cut {
    const char* at;
    long delta;
    // This counts the sound slots that stay equal to the fixture; the loop below checks only the
    // first three.
    int sounds;  // complete slots that stay
    bool objectText, extraInfo;
    int extraWaves;
  };
  // A cut 4 + 32 + 5 bytes past "k" lies after the 4-byte count and one whole 32-byte extra
  // record, so exactly one extra wave survives.
  const std::vector<Cut> cuts = {
      {"sound2", 100, 2, false, false, 0},   // inside the third slot
      {"objectText", 2, 8, false, false, 0},  // inside the length
      {"extraInfo", 0, 8, true, false, 0},
      {"k", 0, 8, true, true, 0},
      {"k", 4 + 32 + 5, 8, true, true, 1},  // inside the second extra record
      {"end", 0, 8, true, true, 4},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(std::string(c.at) + "+" + std::to_string(c.delta));
    Bytes b = f.bytes;
    b.resize(f.at.at(c.at) + static_cast<size_t>(c.delta));
    TFileLoader l;
    ASSERT_NO_THROW(l.Load(Save(b)));
    std::array<qv::TSoundParam, 8> sounds;
    l.GetSounds(sounds);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sounds[i] == f.sounds[i], i < c.sounds) << i;
    EXPECT_EQ(l.ObjectText == f.objectText, c.objectText);
    EXPECT_EQ(l.ExtraInfo == f.extraInfo, c.extraInfo);
    std::array<qv::TWaveParam, 8> waves;
    l.GetWaveParams(waves);
    EXPECT_EQ(waves[4].Amplitude == 41, c.extraWaves >= 1);
    EXPECT_EQ(waves[5].Amplitude == 42, c.extraWaves >= 2);
  }
}

TEST_F(LoaderTest, ExtraWaveCount) {
  struct KCase {
    int32_t k;
    int written;
    int fromFile;  // records 5.. that come from the file
  };
  // The fields are the stored count k, the records actually written, and the records loaded. A
  // count of 6 with 6 records still loads only 4 into records 4..7, and a negative count loads
  // none.
  for (const KCase& c : std::vector<KCase>{{0, 0, 0}, {2, 2, 2}, {4, 4, 4}, {6, 6, 4}, {-3, 0, 0}}) {
    SCOPED_TRACE(c.k);
    ProjectFixture f;
    for (int i = 4; i < 8; ++i) f.waves[i].Jitter = 100 + i;
    f.extraWaveCount = c.k;
    f.extraWaveRecords = c.written;
    TFileLoader l;
    l.Load(Save(f.Build()));
    std::array<qv::TWaveParam, 8> waves;
    l.GetWaveParams(waves);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(waves[i].Jitter, i - 4 < c.fromFile ? 100 + i : 0) << i;
  }
}

TEST_F(LoaderTest, BadMagicFails) {
  ProjectFixture f;
  for (size_t i = 0; i < 8; ++i) {
    Bytes b = f.Build();
    // Flipping the low bit of any one of the first eight bytes is enough to reject the file with
    // this exact message.
    b[i] ^= 0x01;
    TFileLoader l;
    try {
      l.Load(Save(b));
      ADD_FAILURE() << "magic byte " << i;
    } catch (const qv::EProjectError& e) {
      EXPECT_STREQ(e.what(), "Incorrect Project File!");
    }
  }
}

TEST_F(LoaderTest, MandatoryPartCutShortFails) {
  ProjectFixture f;
  const Bytes full = f.Build();
  // Every cut length below the tail must throw. The cut steps by 1 byte through the first 64 bytes
  // and by 7 after that.
  for (size_t n = 0; n < f.at.at("tail"); n += (n < 64 ? 1 : 7)) {
    TFileLoader l;
    EXPECT_ANY_THROW(l.Load(Save(Bytes(full.begin(), full.begin() + static_cast<long>(n)))))
        << "cut at " << n;
  }
}

TEST_F(LoaderTest, BadLengthsInTheMandatoryPartFail) {
  struct LengthCase {
    const char* field;
    int32_t value;
    const char* reason;  // part of the message
  };
  // Each reason only needs to appear somewhere in the exception message. Both negative lengths and
  // lengths running past the file's end are rejected.
  const std::vector<LengthCase> cases = {
      {"title", -1, "title length -1 is negative"},
      {"title", 0x7FFFFFFF, "title length 2147483647 runs past the end"},
      {"description", 1 << 30, "description length"},
      {"picture", -8, "picture length -8 is negative"},
      {"picture", 0x7FFFFFF0, "runs past the end"},
      {"maskCount", -1, "mask count -1"},
      {"maskCount", 0x40000000, "mask count 1073741824"},
      {"background", -1, "background length -1"},
      {"legacySound", 1 << 24, "legacy sound length"},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.field);
    ProjectFixture f;
    f.Build();
    f.PatchI32(c.field, c.value);
    TFileLoader l;
    try {
      l.Load(Save(f.bytes));
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST_F(LoaderTest, BadLengthsInTheTailStopSilently) {
  ProjectFixture f;
  f.sounds[0].FileName = "a.wav";
  f.extraInfo = "[BuildScr]";
  f.waves[4].Speed = 77;
  f.Build();
  for (int32_t v : {0x7FFFFFFF, -1}) {
    // The same bytes are patched twice. Either a huge or a negative object-text length ends the
    // tail there, and sounds read before it are kept.
    f.PatchI32("objectText", v);
    TFileLoader l;
    ASSERT_NO_THROW(l.Load(Save(f.bytes)));
    std::array<qv::TSoundParam, 8> sounds;
    l.GetSounds(sounds);
    EXPECT_EQ(sounds[0].FileName, "a.wav");
    EXPECT_EQ(l.ObjectText, "");
  }
}

TEST_F(LoaderTest, DamagedJpegFails) {
  ProjectFixture f;
  // The background is a truncated JPEG with only its start bytes intact, and loading must throw on
  // it.
  f.background = Bytes{0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
  TFileLoader l;
  EXPECT_ANY_THROW(l.Load(Save(f.Build())));
}

}  // namespace

// A whole show from arbitrary bytes. The bytes choose, field by field, a
// project as a loaded file leaves it: the background and its region mask,
// the eight wave records, the weather record, and up to four objects (their
// object text and their pictures: BMP, PNG with alpha, animated GIF with its
// own delays and disposals), with values drawn mostly from the extremes.
// The show is then rendered as qvtool render does: Prepare, then a few dozen
// frames on the virtual clock at a small size, the objects stepped offline
// on the same clock. Sizes stay small so every input runs in milliseconds;
// the values inside them do not.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FuzzTempDir.h"
#include "effects/SpeedSteps.h"
#include "engine/OfflineRender.h"
#include "package/uQVProject.h"
#include "support/ObjectTestFiles.h"

namespace {

// A 32-bit value, mostly one of the edges a careless sum or product trips on.
int32_t Wild(FuzzedDataProvider& in) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: return 0;
    case 1: return kMax;
    case 2: return kMin;
    case 3: return -1;
    case 4: return in.PickValueInArray({1, 2, 255, 256, 360, 1000, 65535, 65536, 1 << 30});
    case 5: return in.ConsumeIntegralInRange(-100, 100);
    case 6: return in.ConsumeIntegralInRange(0, 2000);
    case 7: return kMax - in.ConsumeIntegralInRange(0, 1000);
    case 8: return kMin + in.ConsumeIntegralInRange(0, 1000);
    default: return in.ConsumeIntegral<int32_t>();
  }
}

// A byte field: mostly the few values that mean something, sometimes any.
int32_t WildByte(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 9) : in.ConsumeIntegral<uint8_t>();
}

uint32_t Colour(FuzzedDataProvider& in) { return 0xFF000000u | in.ConsumeIntegral<uint32_t>(); }

qv::Surface32 Picture(FuzzedDataProvider& in, int maxSide, bool alpha) {
  const int w = in.ConsumeIntegralInRange(1, maxSide), h = in.ConsumeIntegralInRange(1, maxSide);
  qv::Surface32 s(w, h, Colour(in));
  // A few blocks of other colours, so key colours and edges show up.
  for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
    const int x = in.ConsumeIntegralInRange(0, w - 1), y = in.ConsumeIntegralInRange(0, h - 1);
    uint32_t c = Colour(in);
    if (alpha) c = (c & 0xFFFFFF) | uint32_t(in.ConsumeIntegral<uint8_t>()) << 24;
    s.FillRect(qv::Rect{x, y, in.ConsumeIntegralInRange(x + 1, w), in.ConsumeIntegralInRange(y + 1, h)},
               c);
  }
  return s;
}

void WriteGif(FuzzedDataProvider& in, const std::string& path) {
  const int w = in.ConsumeIntegralInRange(1, 16), h = in.ConsumeIntegralInRange(1, 16);
  std::vector<uint32_t> colours(size_t(2) << in.ConsumeIntegralInRange(0, 3));
  for (uint32_t& c : colours) c = in.ConsumeIntegral<uint32_t>() & 0xFFFFFF;
  std::vector<qvtest::GifFrameSpec> frames(in.ConsumeIntegralInRange(1, 4));
  for (qvtest::GifFrameSpec& f : frames) {
    f.Left = in.ConsumeIntegralInRange(0, w - 1);
    f.Top = in.ConsumeIntegralInRange(0, h - 1);
    f.Width = in.ConsumeIntegralInRange(1, w - f.Left);
    f.Height = in.ConsumeIntegralInRange(1, h - f.Top);
    f.Indexes.resize(size_t(f.Width) * f.Height);
    const uint8_t first = in.ConsumeIntegralInRange<uint8_t>(0, uint8_t(colours.size() - 1));
    for (size_t i = 0; i < f.Indexes.size(); ++i)
      f.Indexes[i] = i % 3 == 0 ? first : uint8_t(i % colours.size());
    f.DelayCs = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 10) : in.ConsumeIntegral<uint16_t>();
    f.Disposal = in.ConsumeIntegralInRange(0, 7);
    f.TransparentIndex = in.ConsumeIntegralInRange(-1, int(colours.size()) - 1);
    f.Control = in.ConsumeIntegralInRange(0, 7) != 0;
  }
  const int loops = in.ConsumeIntegralInRange(-1, 3);
  qvtest::WriteGif(path, w, h, colours, frames, loops == 3 ? 65535 : loops);
}

// Section "Obj<index>" of the object text, with the picture it names.
std::string MakeObject(FuzzedDataProvider& in, int index) {
  const std::string& dir = qvfuzz::ScratchFolder();
  const std::string stem = dir + "/o" + std::to_string(index);
  const int kind = in.ConsumeIntegralInRange(0, 2);
  std::string file;
  if (kind == 0) {
    file = stem + ".bmp";
    qvtest::WriteBytes(file, qvtest::MakeBmp24(Picture(in, 24, false)));
  } else if (kind == 1) {
    file = stem + ".png";
    qvtest::WriteBytes(file, qvtest::MakePngRgba(Picture(in, 24, true)));
  } else {
    file = stem + ".gif";
    WriteGif(in, file);
  }
  std::string text = "[Obj" + std::to_string(index) + "]\r\nObjType=" + (kind == 2 ? "GIF" : "IMG") +
                     "\r\nFilename=" + file + "\r\n";
  auto put = [&](const char* key, int32_t v) {
    text += std::string(key) + "=" + std::to_string(v) + "\r\n";
  };
  for (const char* key : {"Width", "Height", "MoveAreaRectleft", "MoveAreaRecttop",
                          "MoveAreaRectright", "MoveAreaRectbottom", "WidthSize", "HeightSize",
                          "Speed", "PosLeft", "PosTop", "Opacity", "DisplaySec",
                          "DisplayDurationSec", "DIsplayDurationCycle", "MotionSpeed",
                          "RedisplayDelay", "RedisplayTimes", "AppearEffectDur",
                          "DisappearEffectDur", "AnimSpeed", "TransparentColor"})
    put(key, Wild(in));
  for (const char* key : {"InitialDir", "PosLeftType", "PosTopType", "ObjFacing",
                          "DisplayDurationType", "Motion", "MotionAreaType", "AppearEffect",
                          "DisappearEffect", "TransparentType"})
    put(key, WildByte(in));
  for (const char* key : {"DirFlip", "Redisplay", "ResetPos", "RestrictArea", "Transparent",
                          "RefreshFrame"})
    put(key, in.ConsumeBool());
  std::string sides;
  for (char c : std::string("TBLR"))
    if (in.ConsumeBool()) sides.push_back(c);
  return text + "OffScreenOpt=" + sides + "\r\n";
}

qv::TWaveParam WaveRecord(FuzzedDataProvider& in) {
  qv::TWaveParam p;
  p.Amplitude = Wild(in);
  p.Frequency = Wild(in);
  p.Speed = Wild(in);
  p.WaveMode = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 6) : Wild(in);
  p.HorzWave = uint8_t(WildByte(in));
  p.VertWave = uint8_t(WildByte(in));
  p.Perspective = uint8_t(WildByte(in));
  p.Period = Wild(in);
  p.Jitter = Wild(in);
  p.Reflection = uint8_t(WildByte(in));
  return p;
}

// The background and a mask of region rectangles in the six region colours
// (or none), as a loaded project holds them.
void MakeScene(FuzzedDataProvider& in, qv::TProject& project) {
  project.Background = Picture(in, 48, false);
  const int w = project.Background.Width(), h = project.Background.Height();
  project.OrigWidth = w;
  project.OrigHeight = h;
  project.Mask.SetSize(w, h, 0);
  for (int n = in.ConsumeIntegralInRange(0, 8); n > 0; --n) {
    const int x = in.ConsumeIntegralInRange(0, w - 1), y = in.ConsumeIntegralInRange(0, h - 1);
    const qv::Rect r{x, y, in.ConsumeIntegralInRange(x + 1, w), in.ConsumeIntegralInRange(y + 1, h)};
    project.Mask.FillRect(r, qv::MaskColors[in.ConsumeIntegralInRange(0, 6)]);
  }
  // Now and then a speckled row, which cuts the row into many runs.
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    const int y = in.ConsumeIntegralInRange(0, h - 1);
    for (int x = 0; x < w; ++x) project.Mask.SetPixel(x, y, qv::MaskColors[(x * 5 + y) % 7]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  qv::TProject project;
  MakeScene(in, project);
  for (qv::TWaveParam& p : project.WaveParams) p = WaveRecord(in);
  project.WeatherParam = {in.ConsumeIntegralInRange(0, 3), Wild(in), Wild(in),
                          Wild(in),                        Wild(in), Wild(in)};
  std::string objects;
  for (int i = 0, n = in.ConsumeIntegralInRange(0, 4); i < n; ++i) objects += MakeObject(in, i);
  project.ObjectText = objects;
  project.Objects.LoadFromText(objects);

  qv::RenderOptions options;
  options.Frames = in.ConsumeIntegralInRange(4, 30);
  options.DtMs = in.ConsumeBool() ? in.ConsumeIntegralInRange(0u, 100u)
                                  : in.ConsumeIntegralInRange(0u, 5000u);
  options.FromMs = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange<uint64_t>(0, 3000);
  options.Seed = in.ConsumeIntegral<uint64_t>();
  if (in.ConsumeBool()) {
    options.Width = in.ConsumeIntegralInRange(1, 64);
    options.Height = in.ConsumeIntegralInRange(1, 64);
    options.Stretch = in.ConsumeBool();
    options.Proportional = in.ConsumeBool();
  }
  options.Speed = in.ConsumeBool() ? in.PickValueInArray(qv::SpeedSteps)
                                   : in.ConsumeIntegralInRange(0, 100000);
  options.ClockCorner = in.ConsumeIntegralInRange(-1, 3);
  options.Time = {in.ConsumeIntegralInRange(0, 23), in.ConsumeIntegralInRange(0, 59),
                  in.ConsumeIntegralInRange(0, 59), in.ConsumeIntegralInRange(0, 999)};
  options.Weather = in.ConsumeBool();

  // Every frame is handed out whole, at the screen size or the scene's.
  const bool screen = options.Width > 0;
  int frames = 0;
  qv::RenderScene(project, options, [&](int index, const qv::Surface32& frame) {
    if (index != frames++) __builtin_trap();
    const int w = screen ? options.Width : project.Background.Width();
    const int h = screen ? options.Height : project.Background.Height();
    if (frame.Width() != w || frame.Height() != h) __builtin_trap();
  });
  if (frames != options.Frames + 1) __builtin_trap();
  return 0;
}

// Offline rendering: the frames RenderScene hands out, their placement on a
// screen, and qvtool render end to end (project file and saver give the
// same picture as RenderScene, byte for byte).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/OfflineRender.h"
#include "engine/uResizer.h"
#include "objects/uAnimObject.h"
#include "package/ContainerWriter.h"
#include "package/ProjectWriter.h"
#include "package/uFileIO.h"
#include "platform/JpegEncoder.h"
#include "platform/FileBytes.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// A 40 x 30 scene: a reflecting lake over the lower half with jittered
// columns, and a mode 3 band above it.
void FillScene(TProject& p) {
  PatternBackground(p.Background, 40, 30);
  p.Mask.SetSize(40, 30, 0x00FFFFFF);
  PaintMask(p.Mask, 0, 15, 40, 30, 1);
  PaintMask(p.Mask, 0, 5, 40, 12, 2);
  p.WaveParams.fill(TWaveParam{});
  p.WaveParams[0].Reflection = 1;
  p.WaveParams[0].Jitter = 3;
  p.WaveParams[1].WaveMode = 3;
}

std::vector<Surface32> Render(const RenderOptions& o) {
  TProject p;
  FillScene(p);
  std::vector<Surface32> frames;
  RenderScene(p, o, [&](int index, const Surface32& f) {
    EXPECT_EQ(index, int(frames.size()));
    frames.push_back(f);
  });
  return frames;
}

TEST(OfflineRenderTest, HandsOutFrameZeroThenEveryFrameDeterministically) {
  RenderOptions o;
  o.Frames = 6;
  o.Seed = 9;
  const auto a = Render(o);
  ASSERT_EQ(a.size(), 7u);
  TProject plain;
  FillScene(plain);
  EXPECT_EQ(a[0], plain.Background);
  EXPECT_NE(a[6], plain.Background);
  EXPECT_EQ(Render(o), a);
  o.Seed = 10;
  EXPECT_NE(Render(o).back(), a.back());
  o.Seed = 9;
  o.Speed = 300;
  EXPECT_NE(Render(o).back(), a.back());
}

// An object that notes the virtual time of each of its offline steps and of
// each frame that draws it.
class TimeProbe : public TAnimObject {
 public:
  using TAnimObject::TAnimObject;
  void Prepare() override { Showing = true; }
  void PaintOffline() override { Steps.push_back(Now()); }
  bool GetBlendRule(bool, BlendRule&) override {
    Frames.push_back(Now());
    return false;  // nothing to draw
  }
  std::vector<uint32_t> Steps, Frames;
};

// The clock ends every frame exactly dt later; objects step at every 5 ms
// mark inside, none lost and none twice, whatever dt is.
TEST(OfflineRenderTest, EveryFrameIsExactlyDtLaterAndObjectsStepOnTheirMarks) {
  for (const uint32_t dt : {32u, 30u, 7u, 3u, 5u, 0u}) {
    TProject p;
    FillScene(p);
    VirtualClock unused;
    auto probe = std::make_unique<TimeProbe>(unused);
    TimeProbe& seen = *probe;
    p.Objects.Add(std::move(probe));
    RenderOptions o;
    o.Frames = 9;
    o.DtMs = dt;
    RenderScene(p, o, [](int, const Surface32&) {});
    ASSERT_EQ(seen.Frames.size(), 10u) << dt;
    for (uint32_t i = 0; i < seen.Frames.size(); ++i) EXPECT_EQ(seen.Frames[i], i * dt) << dt;
    const uint32_t end = 9 * dt;
    ASSERT_EQ(seen.Steps.size(), end / 5) << dt;
    for (uint32_t k = 0; k < seen.Steps.size(); ++k) EXPECT_EQ(seen.Steps[k], 5 * (k + 1)) << dt;
  }
}

// What the engine times itself by (here the wave phases, which a frame
// shows after drawing) follows dt exactly: 30 and 32 ms a frame differ.
TEST(OfflineRenderTest, NearbyDtsGiveDifferentFrames) {
  RenderOptions a, b;
  a.Frames = b.Frames = 2;
  a.DtMs = 30;
  b.DtMs = 32;
  EXPECT_NE(Render(a).back(), Render(b).back());
}

// A later start shows what a full run shows at that time, frame for frame;
// a start between two frames is reproducible too.
TEST(OfflineRenderTest, StartsLaterInTheShow) {
  RenderOptions full, late;
  full.DtMs = late.DtMs = 40;
  full.Frames = 8;
  full.Seed = late.Seed = 3;
  late.Frames = 3;
  late.FromMs = 200;
  const auto all = Render(full), tail = Render(late);
  ASSERT_EQ(tail.size(), 4u);
  for (size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(tail[i], all[5 + i]) << i;
  late.FromMs = 190;
  const auto between = Render(late);
  EXPECT_EQ(Render(late), between);
  EXPECT_NE(between[1], all[6]);
}

struct PlacementCase {
  int Width, Height;
  bool Stretch, Proportional;
  int SceneLeft, SceneTop, SceneWidth, SceneHeight;  // where the scene lands
};

// As the saver shows it: centred (truncating) unless stretched without
// proportions; the rest of the screen black.
TEST(OfflineRenderTest, PlacesTheFrameOnTheScreen) {
  const PlacementCase cases[] = {
      {100, 50, false, false, 30, 10, 40, 30},
      {100, 50, true, false, 0, 0, 100, 50},
      {100, 50, true, true, 16, 0, 67, 50},  // 40 x 30 fitted: Round(66.67) = 67
      {20, 10, false, false, -10, -10, 40, 30},
  };
  for (const PlacementCase& c : cases) {
    RenderOptions o;
    o.Width = c.Width;
    o.Height = c.Height;
    o.Stretch = c.Stretch;
    o.Proportional = c.Proportional;
    const Surface32 screen = Render(o).front();
    ASSERT_EQ(screen.Width(), c.Width);
    ASSERT_EQ(screen.Height(), c.Height);
    TProject scaled;
    FillScene(scaled);
    Surface32 scene = scaled.Background;
    if (c.Stretch) {
      Surface32 out;
      ResampleBilinear(scene, out, c.SceneWidth, c.SceneHeight);
      scene = out;
    }
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) {
        const int sx = x - c.SceneLeft, sy = y - c.SceneTop;
        const bool inside = sx >= 0 && sy >= 0 && sx < c.SceneWidth && sy < c.SceneHeight;
        ASSERT_EQ(screen.Pixel(x, y), inside ? scene.Pixel(sx, sy) : 0xFF000000u)
            << c.Width << "x" << c.Height << " at " << x << "," << y;
      }
  }
}

// qvtool render, run as a program.
class RenderCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(QV_BINARY_DIR) + "/qvtool";
    if (!fs::exists(tool_)) GTEST_SKIP() << "qvtool is not built in " << QV_BINARY_DIR;
    dir_ = fs::temp_directory_path() / ("qv_render_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tmp");
    FillScene(scene_);
    ProjectDescription d;
    d.Title = "Test";
    d.BackgroundJpeg = JpegEncoder::Encode(scene_.Background, 95);
    d.PictureJpeg = d.BackgroundJpeg;
    d.WaveParams = scene_.WaveParams;
    d.Mask = EncodeMask(scene_.Mask);
    project_ = (dir_ / "scene.qvp").string();
    ProjectWriter::Save(d, project_);
    saver_ = (dir_ / "scene.scr").string();
    ContainerWriter::WriteSaver("/bin/true", {{"scene.qvp", ReadFileBytes(project_, size_t(16) << 20)}},
                                HeaderValues{}, saver_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Runs qvtool render; its stderr goes to errors_.
  int Run(const std::string& args) {
    const std::string cmd = "TMPDIR='" + (dir_ / "tmp").string() + "' '" + tool_ + "' render " +
                            args + " >/dev/null 2>'" + (dir_ / "errors").string() + "'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Errors() const { return ReadText((dir_ / "errors").string()); }

  static std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path, size_t(256) << 20);
    return std::string(bytes.begin(), bytes.end());
  }

  // What RenderScene gives for the project file as loaded.
  Surface32 Expected(int frames, uint64_t seed, uint32_t dt = 32, uint64_t from = 0) {
    TProject p;
    EXPECT_TRUE(p.Load(project_)) << p.LastError();
    RenderOptions o;
    o.Frames = frames;
    o.Seed = seed;
    o.DtMs = dt;
    o.FromMs = from;
    Surface32 last;
    RenderScene(p, o, [&](int, const Surface32& f) { last = f; });
    return last;
  }

  static std::vector<uint8_t> ReadRgb(const std::string& path, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    w = int(image.width);
    h = int(image.height);
    return rgb;
  }

  static void ExpectSamePicture(const std::string& path, const Surface32& want) {
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = ReadRgb(path, w, h);
    ASSERT_EQ(w, want.Width()) << path;
    ASSERT_EQ(h, want.Height()) << path;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t p = want.Pixel(x, y);
        const uint8_t* q = &rgb[size_t(y * w + x) * 3];
        ASSERT_EQ((uint32_t(q[0]) << 16) | (uint32_t(q[1]) << 8) | q[2], p & 0xFFFFFF)
            << path << " at " << x << "," << y;
      }
  }

  std::string tool_, project_, saver_;
  fs::path dir_;
  TProject scene_;
};

TEST_F(RenderCommandTest, ProjectAndSaverGiveTheEngineFrame) {
  const Surface32 want = Expected(5, 7);
  const std::string a = (dir_ / "a.png").string(), b = (dir_ / "b.png").string();
  ASSERT_EQ(Run("'" + project_ + "' --frames 5 --seed 7 --out '" + a + "'"), 0);
  ExpectSamePicture(a, want);
  ASSERT_EQ(Run("'" + saver_ + "' --frames 5 --seed 7 --out '" + b + "'"), 0);
  ExpectSamePicture(b, want);
  // The saver's entries went to a private folder that is gone again.
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));

  const std::string first = (dir_ / "first.png").string();
  ASSERT_EQ(Run("'" + project_ + "' --frames 0 --out '" + first + "'"), 0);
  ExpectSamePicture(first, Expected(0, 1));
}

TEST_F(RenderCommandTest, WritesEveryFrameOrAnAnimation) {
  const std::string pattern = (dir_ / "f%d.png").string();
  ASSERT_EQ(Run("'" + project_ + "' --frames 3 --dt 40 --out '" + pattern + "'"), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(fs::exists(dir_ / ("f" + std::to_string(i) + ".png")));
  EXPECT_FALSE(fs::exists(dir_ / "f0.png"));
  EXPECT_FALSE(fs::exists(dir_ / "f4.png"));
  for (const char* name : {"anim.gif", "anim.webp"}) {
    const std::string path = (dir_ / name).string();
    ASSERT_EQ(Run("'" + project_ + "' --frames 4 --out '" + path + "'"), 0) << name;
    EXPECT_GT(fs::file_size(path), 100u) << name;
    // Quiet when stderr is not a terminal.
    EXPECT_EQ(Errors(), "") << name;
  }
  const std::string lossy = (dir_ / "lossy.webp").string();
  ASSERT_EQ(Run("'" + project_ + "' --frames 4 --quality 30 --out '" + lossy + "'"), 0);
  EXPECT_LT(fs::file_size(lossy), fs::file_size(dir_ / "anim.webp"));
}

// --from: the frames a full run shows from then on, and the same bytes for
// the same options every time, in every output kind.
TEST_F(RenderCommandTest, StartsLaterInTheShowReproducibly) {
  const std::string a = (dir_ / "a.png").string();
  ASSERT_EQ(Run("'" + saver_ + "' --frames 2 --dt 40 --from 0.2 --seed 7 --out '" + a + "'"), 0);
  ExpectSamePicture(a, Expected(7, 7, 40));
  ASSERT_EQ(Run("'" + project_ + "' --frames 2 --dt 40 --from 0.19 --seed 7 --out '" + a + "'"), 0);
  ExpectSamePicture(a, Expected(2, 7, 40, 190));
  for (const char* name : {"x.gif", "x.webp"}) {
    const std::string one = (dir_ / ("1" + std::string(name))).string();
    const std::string two = (dir_ / ("2" + std::string(name))).string();
    const std::string args = "'" + saver_ + "' --frames 3 --from 1.5 --seed 4 --out ";
    ASSERT_EQ(Run(args + "'" + one + "'"), 0) << name << Errors();
    ASSERT_EQ(Run(args + "'" + two + "'"), 0) << name;
    EXPECT_EQ(ReadFileBytes(one, size_t(256) << 20), ReadFileBytes(two, size_t(256) << 20)) << name;
  }
}

TEST_F(RenderCommandTest, RefusesBadArguments) {
  const std::string p = "'" + project_ + "' ";
  const std::string bad[] = {
      p,                                        // no --frames
      p + "--frames -1",        p + "--frames x",
      p + "--frames 2 --dt",    p + "--frames 2 --size 10",
      p + "--frames 2 --size 0x5", p + "--frames 2 --stretch",
      p + "--frames 2 --clock 4", p + "--frames 2 --time 25:00:00",
      p + "--frames 2 --out x.jpg", p + "--frames 2 --out 'x%d.gif'",
      p + "--frames 2 --bogus", p + p + "--frames 2",
      p + "--frames 2 --quality 80", p + "--frames 2 --out x.webp --quality 101",
      p + "--frames 2 --from -1", p + "--frames 2 --from 1.2345", p + "--frames 2 --from 1.",
      p + "--frames 2 --from 86401", p + "--frames 2 --out 'x%d.webp'",
      "'" + (dir_ / "missing").string() + "' --frames 2",
  };
  for (const std::string& args : bad) EXPECT_EQ(Run(args), 2) << args;
}

}  // namespace
}  // namespace qv::test

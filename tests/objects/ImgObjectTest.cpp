// Still-image objects: loading, key colours, PNG alpha weights, the shared
// images folder, and drawing through DrawAnimObject.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/Env.h"
#include "support/ObjectTestFiles.h"
#include "objects/DrawAnimObject.h"
#include "objects/ObjectFiles.h"
#include "objects/uImgObject.h"
#include "platform/Picture.h"

using namespace qv;
using qvtest::TempDir;

namespace {

// Colours are written as alpha, red, green, blue from the high byte down, all fully opaque; kScene
// fills every scene surface, so any pixel still equal to it was not drawn over.
constexpr uint32_t kMagenta = 0xFFFF00FFu, kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u;
constexpr uint32_t kScene = 0xFF204060u;

// A 4 x 2 picture: magenta bottom-left (the key), red, blue, and more magenta.
Surface32 KeyedPicture() {
  Surface32 s(4, 2);
  // Row by row: the top row is red, magenta, blue, red and the bottom row magenta, blue, magenta,
  // red, so pixel (0, 1) is the magenta that the key rules pick.
  const uint32_t px[8] = {kRed, kMagenta, kBlue, kRed, kMagenta, kBlue, kMagenta, kRed};
  for (int i = 0; i < 8; ++i) s.Bits()[i] = px[i];
  return s;
}

// An object showing its picture 1:1 at the scene's top-left corner.
std::unique_ptr<TImgObject> Shown(const std::string& description) {
  auto o = std::make_unique<TImgObject>();
  o->ReadTypeDescription(description);
  o->SetScene(Rect{0, 0, 100, 100}, 100, 100);
  o->SetOffline(true);
  o->Start();
  // Put the picture's top-left corner at (0, 0).
  o->SetX(o->ImageWidth / 2.0);
  o->SetY(o->ImageHeight / 2.0);
  return o;
}

Surface32 Drawn(TAnimObject& o) {
  // The scene is larger than the 4 x 2 picture, so pixels right of and below it show whether
  // drawing stays inside the object's rectangle.
  Surface32 scene(8, 4, kScene);
  DrawAnimObject(o, scene);
  return scene;
}

TEST(StillImage, KeyColourPixelsLetTheSceneThrough) {
  TempDir dir;
  qvtest::WriteBytes(dir.File("k.bmp"), qvtest::MakeBmp24(KeyedPicture()));
  auto o = Shown("[Obj0]\nFilename=" + dir.File("k.bmp") + "\nTransparentType=1\n");
  ASSERT_EQ(o->ImageWidth, 4);
  EXPECT_EQ(o->KeyColor, kMagenta);
  const Surface32 scene = Drawn(*o);
  EXPECT_EQ(scene.Pixel(0, 0), kRed);
  // Pixels (1, 0), (0, 1) and (2, 1) are magenta, so each one shows the scene through the key.
  EXPECT_EQ(scene.Pixel(1, 0), kScene);
  EXPECT_EQ(scene.Pixel(0, 1), kScene);
  EXPECT_EQ(scene.Pixel(2, 1), kScene);
  EXPECT_EQ(scene.Pixel(2, 0), kBlue);
  EXPECT_EQ(scene.Pixel(5, 0), kScene);  // beside the picture
}

TEST(StillImage, WithoutTransparencyEverythingIsDrawnAtTheOpacity) {
  TempDir dir;
  qvtest::WriteBytes(dir.File("k.bmp"), qvtest::MakeBmp24(KeyedPicture()));
  auto o = Shown("[Obj0]\nFilename=" + dir.File("k.bmp") + "\nTransparent=0\nOpacity=5\n");
  const Surface32 scene = Drawn(*o);
  // 128 of magenta over (0x20, 0x40, 0x60).
  const uint32_t r = (0xFF * 128 + 0x20 * 127) / 255, g = (0x40 * 127) / 255,
                 b = (0xFF * 128 + 0x60 * 127) / 255;
  // The blended pixel carries the weight, 0x80, in its alpha byte, not the scene's 0xFF.
  EXPECT_EQ(scene.Pixel(1, 0), 0x80000000u | r << 16 | g << 8 | b);
}

TEST(StillImage, ColourValueNamesTheKey) {
  TempDir dir;
  qvtest::WriteBytes(dir.File("k.bmp"), qvtest::MakeBmp24(KeyedPicture()));
  // 255 is pure red (red in the low byte).
  auto o = Shown("[Obj0]\nFilename=" + dir.File("k.bmp") + "\nTransparentType=2\nTransparentColor=255\n");
  EXPECT_EQ(o->KeyColor, kRed);
  const Surface32 scene = Drawn(*o);
  EXPECT_EQ(scene.Pixel(0, 0), kScene);
  EXPECT_EQ(scene.Pixel(1, 0), kMagenta);
  EXPECT_EQ(scene.Pixel(3, 1), kScene);
}

// A 4 x 1 PNG with alpha 0, 128, 255 and 128, all white.
Surface32 AlphaPicture() {
  Surface32 s(4, 1);
  s.SetPixel(0, 0, 0x00FFFFFFu);
  s.SetPixel(1, 0, 0x80FFFFFFu);
  s.SetPixel(2, 0, 0xFFFFFFFFu);
  s.SetPixel(3, 0, 0x80FFFFFFu);
  return s;
}

TEST(StillImage, PngAlphaWeightsUnderOpacity) {
  TempDir dir;
  qvtest::WriteBytes(dir.File("a.png"), qvtest::MakePngRgba(AlphaPicture()));
  struct Case {
    const char* keys;
    // The drawn pixel's alpha byte holds the weight even when it is 0, which is why m0 reads 0 and
    // not the scene's 0xFF.
    uint32_t m0, m1, m2;  // weights of the first three pixels (the alpha byte drawn)
  };
  const Case cases[] = {
      {"", 0, 128, 255},
      {"Opacity=5\n", 0, 64, 128},            // 128 x 128 / 255 = 64
      {"Transparent=0\nOpacity=5\n", 255, 255, 255},  // alpha and opacity ignored
      {"TransparentType=1\nOpacity=5\n", 255, 255, 255},  // key only, full weight
  };
  for (const Case& c : cases) {
    auto o = Shown("[Obj0]\nFilename=" + dir.File("a.png") + "\n" + c.keys);
    ASSERT_TRUE(o->HasAlpha);
    ASSERT_TRUE(o->AlphaLoaded);
    const Surface32 scene = Drawn(*o);
    EXPECT_EQ(scene.Pixel(0, 0) >> 24, c.m0) << c.keys;
    EXPECT_EQ(scene.Pixel(1, 0) >> 24, c.m1) << c.keys;
    EXPECT_EQ(scene.Pixel(2, 0) >> 24, c.m2) << c.keys;
  }
  // Fully transparent pixels leave the scene's colour.
  auto o = Shown("[Obj0]\nFilename=" + dir.File("a.png") + "\n");
  // Only the colour bytes are compared, since the alpha byte holds the weight 0.
  EXPECT_EQ(Drawn(*o).Pixel(0, 0) & 0xFFFFFF, kScene & 0xFFFFFF);
}

TEST(StillImage, FlippedAlphaMirrorsWithThePicture) {
  TempDir dir;
  Surface32 pic(3, 2);
  // The alphas differ pixel by pixel, so a mirrored weight that landed in the wrong column would
  // show.
  const uint32_t px[6] = {0x00FF0000u, 0x80FFFFFFu, 0xFF0000FFu, 0xFF00FF00u, 0x40000000u, 0x10FFFFFFu};
  for (int i = 0; i < 6; ++i) pic.Bits()[i] = px[i];
  qvtest::WriteBytes(dir.File("f.png"), qvtest::MakePngRgba(pic));
  auto o = Shown("[Obj0]\nFilename=" + dir.File("f.png") + "\n");
  o->Flipped = true;
  const Surface32 scene = Drawn(*o);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Mirroring maps column x to column 2 - x within each row; only fully opaque pixels are
      // compared by colour, since the rest blend with the scene.
      const uint32_t source = pic.Pixel(2 - x, y);
      const uint32_t a = source >> 24;
      EXPECT_EQ(scene.Pixel(x, y) >> 24, a) << x << "," << y;
      if (a == 255) {
        EXPECT_EQ(scene.Pixel(x, y), source);
      }
    }
  // FlipSurface holds the mirrored copy of MainSurface.
  EXPECT_EQ(o->FlipSurface.Pixel(0, 0), o->MainSurface.Pixel(2, 0));
  Surface32 ref(8, 4, kScene);
  // The reference drawer must give the same scene, pixel for pixel.
  DrawAnimObjectReference(*o, ref);
  EXPECT_TRUE(ref == scene);
}

TEST(StillImage, HiddenObjectsAreNotDrawn) {
  TempDir dir;
  qvtest::WriteBytes(dir.File("k.bmp"), qvtest::MakeBmp24(KeyedPicture()));
  // DisplaySec delays the showing, so straight after Start the object is hidden and the scene
  // stays untouched.
  auto o = Shown("[Obj0]\nFilename=" + dir.File("k.bmp") + "\nDisplaySec=5\n");
  EXPECT_FALSE(o->Showing);
  EXPECT_TRUE(Drawn(*o) == Surface32(8, 4, kScene));
}

TEST(StillImage, ScaledDrawStretchesIntoTheScreenRectangle) {
  TempDir dir;
  qvtest::WriteBytes(dir.File("k.bmp"), qvtest::MakeBmp24(KeyedPicture()));
  // WidthSize=200 doubles only the width, 4 to 8, so each source column covers two scene columns:
  // columns 0 and 1 are red, column 2 is magenta from source column 1, and (7, 1) is from source
  // (3, 1); Transparent=0 keeps magenta visible.
  auto o = Shown("[Obj0]\nFilename=" + dir.File("k.bmp") + "\nWidthSize=200\nTransparent=0\n");
  const Rect r = o->ScreenRect();
  EXPECT_EQ(r.Width(), 8);
  EXPECT_EQ(r.Height(), 2);
  Surface32 scene(10, 4, kScene);
  DrawAnimObject(*o, scene);
  EXPECT_EQ(scene.Pixel(0, 0), kRed);
  EXPECT_EQ(scene.Pixel(1, 0), kRed);
  EXPECT_EQ(scene.Pixel(2, 0), kMagenta);
  EXPECT_EQ(scene.Pixel(7, 1), kRed);
  EXPECT_EQ(scene.Pixel(8, 0), kScene);
}

TEST(ObjectFiles, FileNamePartAndExtension) {
  // Backslash, slash and a drive colon all end the folder part; the extension is the text from the
  // last dot of the name, upper-cased, and a dot inside a folder name does not count.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"C:\\Pics\\cat.png", "cat.png", ".PNG"},
      {"a/b:c.Bmp", "c.Bmp", ".BMP"},
      {"plain", "plain", ""},
      {"dir\\", "", ""},
      {"x.tar.gz", "x.tar.gz", ".GZ"},
      {"dots.d/noext", "noext", ""},
  };
  for (const auto& [path, name, ext] : cases) {
    EXPECT_EQ(StoredFilePart(path), name) << path;
    EXPECT_EQ(UpperExtension(path), ext) << path;
  }
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is saved so that the destructor can restore it; name_ keeps the pointer, so the
  // name must outlive the object, as string literals do.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old, had_ = true;
    test::SetEnv(name, value.c_str());
  }
  ~ScopedEnv() { had_ ? test::SetEnv(name_, old_.c_str()) : test::UnsetEnv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(SharedImages, MissingFilesAreLookedUpByName) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows the shared folder is under the registry's Program Files folder";
#endif
  TempDir dir;
  // Pointing the data folder at the temporary folder puts the shared images folder inside it.
  ScopedEnv env("XDG_DATA_HOME", dir.Path());
  const std::string shared = dir.Path() + "/Corvane/Common/images/cat.png";
  qvtest::WriteBytes(shared, qvtest::MakePngRgba(AlphaPicture()));
  // A Windows path, a missing absolute path and a drive-relative name each resolve through their
  // file-name part, cat.png, and Filename is replaced by the shared copy's path.
  for (const char* stored : {"C:\\Program Files\\Saver\\cat.png", "/no/such/folder/cat.png", "D:cat.png"}) {
    auto o = Shown(std::string("[Obj0]\nFilename=") + stored + "\n");
    EXPECT_EQ(o->Filename, shared) << stored;
    EXPECT_EQ(o->ImageWidth, 4) << stored;
  }
  // A file found in neither place raises nothing; the object stays at width 0 with an empty
  // rectangle and draws nothing.
  auto none = Shown("[Obj0]\nFilename=C:\\x\\dog.png\n");
  EXPECT_EQ(none->ImageWidth, 0);  // unprepared, silently
  EXPECT_TRUE(none->ScreenRect().Empty());
  EXPECT_TRUE(Drawn(*none) == Surface32(8, 4, kScene));
  // Names that are no file name are not looked up.
  EXPECT_EQ(SharedImagePath("C:\\x\\.."), "");
  EXPECT_EQ(SharedImagePath("C:\\x\\"), "");
}

TEST(SharedImages, DataFolderDefaultsUnderHome) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows the shared folder is under the registry's Program Files folder";
#endif
  ScopedEnv home("HOME", "/home/someone");
  // A relative XDG_DATA_HOME is ignored, as the XDG rules require, so the folder falls back to
  // HOME plus .local/share.
  ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(GetSharedFolder(), "/home/someone/.local/share/Corvane/Common/");
}

TEST(StillImage, UndecodableFileFailsTheStart) {
  TempDir dir;
  // Only the start of a PNG signature is written, so decoding fails: Start throws and Running
  // stays false.
  qvtest::WriteBytes(dir.File("bad.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
  TImgObject o;
  o.ReadTypeDescription("[Obj0]\nFilename=" + dir.File("bad.png") + "\n");
  o.SetOffline(true);
  EXPECT_THROW(o.Start(), PictureError);
  EXPECT_FALSE(o.Running);
}

// A directory name does not throw as an undecodable file does; the object just stays unprepared at
// width 0.
TEST(StillImage, DirectoriesAreNoPictures) {
  TempDir dir;
  TImgObject o;
  o.ReadTypeDescription("[Obj0]\nFilename=" + dir.Path() + "\n");
  o.SetOffline(true);
  EXPECT_NO_THROW(o.Start());
  EXPECT_EQ(o.ImageWidth, 0);
}

}  // namespace

/*
 * Generates the demo scene's two object pictures and the INI text that places them.
 * WriteDemoObjects uses giflib to write a looping six-frame bird GIF into the given folder. It
 * uses libpng's simplified API to write a soft glow PNG beside it. It then returns [Obj0] and
 * [Obj1] sections whose motion areas are sized from the width and height it was given. Both
 * writers throw std::runtime_error naming the path when a write fails.
 */
#include "demo/DemoObjects.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qvdemo {

namespace {

constexpr int kBirdW = 48, kBirdH = 32, kBirdFrames = 6;

// Palette: 0 is the transparent background.
const GifColorType kBirdColours[8] = {{0, 0, 0},      {40, 34, 48},   {70, 62, 84},  {236, 150, 40},
                                      {250, 250, 240}, {110, 100, 130}, {20, 18, 24}, {0, 0, 0}};

// One frame of a bird facing right; `phase` 0..1 is the wing beat.
std::vector<GifPixelType> PaintBird(double phase) {
  // Pixels are stored row by row at y * 48 + x, and every pixel starts as index 0.
  std::vector<GifPixelType> px(kBirdW * kBirdH, 0);
  auto set = [&](int x, int y, GifPixelType c) {
    // Drawing outside the 48 x 32 frame is dropped, which clips a wing tip that swings past the
    // edge.
    if (x >= 0 && y >= 0 && x < kBirdW && y < kBirdH) px[y * kBirdW + x] = c;
  };
  const double cx = 24, cy = 18;
  for (int y = 0; y < kBirdH; ++y)
    for (int x = 0; x < kBirdW; ++x) {
      // The body is an ellipse around (24, 18) with radii 13 and 5, spanning x 11..37 and y
      // 13..23.
      const double dx = (x - cx) / 13.0, dy = (y - cy) / 5.0;
      if (dx * dx + dy * dy <= 1.0) set(x, y, dy < -0.3 ? 2 : 1);  // body, lit back
      const double hx = (x - 36) / 4.5, hy = (y - 15) / 4.0;
      if (hx * hx + hy * hy <= 1.0) set(x, y, 1);  // head
    }
  set(38, 14, 4);  // eye
  set(39, 14, 6);
  // The beak covers x 41..45: three pixels on row 15, then two on row 16.
  for (int i = 0; i < 5; ++i) set(41 + i, 15 + i / 3, 3);  // beak
  // The tail steps left from x 10 to x 5, alternating between rows 17 and 18.
  for (int i = 0; i < 6; ++i) set(10 - i, 17 + (i & 1), 5);  // tail
  // Wing: a triangle from the shoulder whose tip swings up and down.
  const double tipY = cy - 14 * std::cos(phase * 2 * M_PI);
  for (int x = 16; x <= 30; ++x) {
    const double t = (30 - x) / 14.0;  // 0 at the shoulder, 1 at the tip
    // At the shoulder (x 30) the wing covers rows 15..19. At the tip (x 16) and phase 0 it covers
    // rows 3..8.
    const double top = cy - 1 + (tipY - cy) * t - 2 * (1 - t);
    const double bottom = cy + 1 + (tipY - cy) * t * 0.8;
    // min and max handle a wing whose top and bottom cross, and floor and ceil widen the span to
    // whole rows.
    for (int y = int(std::floor(std::min(top, bottom))); y <= int(std::ceil(std::max(top, bottom))); ++y)
      set(x, y, t > 0.6 ? 5 : 2);
  }
  return px;
}

void WriteBirdGif(const std::string& path) {
  int err = 0;
  // With false, an existing file is overwritten instead of refused.
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
  if (!gif) throw std::runtime_error("cannot write " + path);
  ColorMapObject* map = GifMakeMapObject(8, kBirdColours);
  bool ok = map && EGifPutScreenDesc(gif, kBirdW, kBirdH, 8, 0, map) == GIF_OK;
  // The extension blocks written below need the GIF89a header.
  EGifSetGifVersion(gif, true);
  // Loop for ever.
  const uint8_t loop[3] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  for (int f = 0; ok && f < kBirdFrames; ++f) {
    GraphicsControlBlock gcb{};
    // Clearing each frame before the next keeps the wing's earlier positions from piling up.
    gcb.DisposalMode = DISPOSE_BACKGROUND;
    // Each frame shows for 9 hundredths of a second, and index 0 is drawn transparent.
    gcb.DelayTime = 9;
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    std::vector<GifPixelType> px = PaintBird(double(f) / kBirdFrames);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, kBirdW, kBirdH, false, nullptr) == GIF_OK &&
         EGifPutLine(gif, px.data(), static_cast<int>(px.size())) == GIF_OK;
  }
  GifFreeMapObject(map);
  // The file is closed even after a failure, and a failed close also counts as failure.
  if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
  if (!ok) throw std::runtime_error("cannot write " + path);
}

// A warm glow: opaque in the middle, its alpha falling off smoothly.
void WriteGlowPng(const std::string& path) {
  constexpr int kSide = 96;
  std::vector<uint8_t> rgba(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Centring at 47.5 makes the glow symmetric over pixels 0..95; d reaches 1 at 48 pixels from
      // the centre.
      const double d = std::hypot(x - 47.5, y - 47.5) / 48.0;
      // At d = 0.5, alpha is 0.5^1.6 ≈ 0.33, which becomes 84.
      const double a = d >= 1 ? 0 : std::pow(1 - d, 1.6);
      uint8_t* p = &rgba[(y * kSide + x) * 4];
      p[0] = 255;
      p[1] = static_cast<uint8_t>(200 + 55 * std::max(0.0, 1 - d * 2));
      // Green falls from 255 to 200 by d = 0.5, and blue falls from 255 to 120 by d = 1/3, so the
      // centre is paler than the rim.
      p[2] = static_cast<uint8_t>(120 + 135 * std::max(0.0, 1 - d * 3));
      p[3] = static_cast<uint8_t>(std::lround(255 * a));
    }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = img.height = kSide;
  img.format = PNG_FORMAT_RGBA;
  // A row stride of 0 lets libpng take tightly packed rows of 96 * 4 bytes.
  if (!png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), 0, nullptr))
    throw std::runtime_error("cannot write " + path + ": " + img.message);
}

}  // namespace

std::string WriteDemoObjects(const std::filesystem::path& dir, int width, int height) {
  WriteBirdGif((dir / "bird.gif").string());
  WriteGlowPng((dir / "glow.png").string());
  // For a 1080-pixel-high screen, sky is 432 and the bird's PosTop is 180: both motion areas cover
  // the top two fifths.
  const std::string w = std::to_string(width), sky = std::to_string(height * 2 / 5);
  return
      "; A bird crosses the sky from right to left, again and again; its\n"
      "; picture faces right, so it is mirrored to face its way.\n"
      "[Obj0]\nObjType=GIF\nFilename=bird.gif\nAnimSpeed=10\nTransparent=1\nTransparentType=0\n"
      "Motion=5\nMotionSpeed=6\nInitialDir=1\nObjFacing=1\nDirFlip=1\nRestrictArea=0\n"
      "PosLeftType=2\nPosTopType=0\nPosTop=" + std::to_string(height / 6) + "\n"
      "MotionAreaType=1\nMoveAreaRectleft=0\nMoveAreaRecttop=0\nMoveAreaRectright=" + w + "\n"
      "MoveAreaRectbottom=" + sky + "\n"
      "\n"
      "; A glow drifts over the sky: it fades in, shows for 15 s, fades out,\n"
      "; and comes back 8 s later where it was.\n"
      "[Obj1]\nObjType=IMG\nFilename=glow.png\nTransparent=1\nTransparentType=0\nOpacity=9\n"
      "Motion=1\nMotionSpeed=2\nPosLeftType=4\nPosTopType=4\nDisplaySec=2\n"
      "AppearEffect=1\nAppearEffectDur=3\nDisappearEffect=1\nDisappearEffectDur=3\n"
      "DisplayDurationType=1\nDisplayDurationSec=15\nRedisplay=1\nRedisplayDelay=8\nResetPos=0\n"
      "MotionAreaType=1\nMoveAreaRectleft=0\nMoveAreaRecttop=0\nMoveAreaRectright=" + w + "\n"
      "MoveAreaRectbottom=" + sky + "\n";
}

}  // namespace qvdemo

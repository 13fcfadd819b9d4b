// Reading and writing object descriptions, and the screen position.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "objects/uGifObject.h"
#include "objects/uImgObject.h"

using namespace qv;

namespace {

// Empty text holds no section at all, so every key falls back to its default; the odd spelling
// DIsplayDurationCycle is the field's real name and is also the key written out.
TEST(Description, EmptyTextGivesEveryDefault) {
  TAnimObject o;
  o.ReadDescription("");
  EXPECT_EQ(o.WidthSize, 100);
  EXPECT_EQ(o.HeightSize, 100);
  EXPECT_EQ(o.PosLeft, 100);
  EXPECT_EQ(o.PosTop, 100);
  EXPECT_EQ(o.Opacity, 10);
  EXPECT_EQ(o.MotionSpeed, 10);
  EXPECT_EQ(o.Speed, 10);
  EXPECT_TRUE(o.Redisplay);
  EXPECT_TRUE(o.ResetPos);
  EXPECT_TRUE(o.RestrictArea);
  EXPECT_TRUE(o.Scaled);
  EXPECT_FALSE(o.DirFlip);
  EXPECT_EQ(o.OffScreenSides, kSideTop | kSideBottom | kSideLeft | kSideRight);
  EXPECT_EQ(o.ObjFacing, 1);
  EXPECT_EQ(o.DisplaySec, 0);
  EXPECT_EQ(o.DisplayDurationType, 0);
  EXPECT_EQ(o.DisplayDurationSec, 60);
  EXPECT_EQ(o.DIsplayDurationCycle, 10);
  EXPECT_EQ(o.RedisplayDelay, 30);
  EXPECT_EQ(o.RedisplayTimes, 0);
  EXPECT_EQ(o.AppearEffectDur, 2);
  EXPECT_EQ(o.DisappearEffectDur, 2);
  EXPECT_EQ(o.Motion, 0);
  EXPECT_EQ(o.PosLeftType, 0);
}

// Width, Height, the four move-area edges and InitialDir default to whatever the object already
// holds, so a missing key leaves the assigned value alone; only the right edge, which is present,
// changes from 3 to 30.
TEST(Description, KeysWhoseDefaultIsTheCurrentValueKeepIt) {
  TAnimObject o;
  o.Width = 7;
  o.Height = 8;
  o.MoveArea = Rect{1, 2, 3, 4};
  o.InitialDir = 6;
  o.ReadDescription("[Obj0]\nMoveAreaRectright=30\n");
  EXPECT_EQ(o.Width, 7);
  EXPECT_EQ(o.Height, 8);
  EXPECT_EQ(o.MoveArea.Left, 1);
  EXPECT_EQ(o.MoveArea.Top, 2);
  EXPECT_EQ(o.MoveArea.Right, 30);
  EXPECT_EQ(o.MoveArea.Bottom, 4);
  EXPECT_EQ(o.InitialDir, 6);
}

// Byte keys keep the low 8 bits of the integer read; integer keys keep all.
TEST(Description, ByteKeysKeepEightBits) {
  // `field` is a pointer to a uint8_t member, so one loop can check every byte key against its own
  // field.
  struct Case {
    const char* key;
    const char* value;
    int expected;
    uint8_t TAnimObject::*field;
  };
  // Each expected value is the low byte: 258 = 256 + 2 gives 2, -1 gives 0xFF = 255, 0x1FF = 511
  // gives 255, 513 = 2 × 256 + 1 gives 1, and -255 in two's complement ends in byte 0x01; the hex
  // cases also show that 0x numbers are read.
  const Case cases[] = {
      {"Motion", "258", 2, &TAnimObject::Motion},
      {"InitialDir", "-1", 255, &TAnimObject::InitialDir},
      {"ObjFacing", "0x1FF", 255, &TAnimObject::ObjFacing},
      {"PosLeftType", "256", 0, &TAnimObject::PosLeftType},
      {"PosTopType", "261", 5, &TAnimObject::PosTopType},
      {"DisplayDurationType", "513", 1, &TAnimObject::DisplayDurationType},
      {"MotionAreaType", "-255", 1, &TAnimObject::MotionAreaType},
      {"AppearEffect", "257", 1, &TAnimObject::AppearEffect},
      {"DisappearEffect", "0x101", 1, &TAnimObject::DisappearEffect},
  };
  // A fresh object per case, so a value read in one case can't carry into the next.
  for (const Case& c : cases) {
    TAnimObject o;
    o.ReadDescription(std::string("[Obj0]\n") + c.key + "=" + c.value + "\n");
    EXPECT_EQ(o.*c.field, c.expected) << c.key << "=" << c.value;
  }
  // 300 does not fit a byte and 70000 does not fit 16 bits, yet both come back whole: these two
  // are integer keys.
  TAnimObject o;
  o.ReadDescription("[Obj0]\nOpacity=300\nDisplaySec=70000\n");
  EXPECT_EQ(o.Opacity, 300);
  EXPECT_EQ(o.DisplaySec, 70000);
}

TEST(Description, OffScreenOptLetters) {
  // Only the capitals T, B, L and R set a side; lower case, spaces and other letters are skipped,
  // repeats add nothing and order does not matter, so "RLBT" and "TBLR" both give all four sides,
  // which together equal 15.
  const std::pair<const char*, uint8_t> cases[] = {
      {"lr", 0},           {"RT", kSideRight | kSideTop}, {"TBLR", 15}, {"", 0},
      {"xBx", kSideBottom}, {"LLL", kSideLeft},           {"t b", 0},   {"RLBT", 15},
  };
  for (const auto& [text, sides] : cases) {
    TAnimObject o;
    o.ReadDescription(std::string("[Obj0]\nOffScreenOpt=") + text + "\n");
    EXPECT_EQ(o.OffScreenSides, sides) << text;
  }
  // The text is always written in the order T, B, L, R whatever the bits, so sides read from "RT"
  // come back as "TR".
  EXPECT_EQ(TAnimObject::OffScreenOptText(15), "TBLR");
  EXPECT_EQ(TAnimObject::OffScreenOptText(0), "");
  EXPECT_EQ(TAnimObject::OffScreenOptText(kSideRight | kSideTop), "TR");
  EXPECT_EQ(TAnimObject::OffScreenOptText(kSideLeft | kSideBottom), "BL");
}

// Lines before the first section are ignored, section and key names match without regard to case,
// spaces around key and value are trimmed, and 0x1F is read as 31.
TEST(Description, ValuesParseLeniently) {
  TAnimObject o;
  o.ReadDescription(
      "junk before any section\n"
      "[obj0]\n"
      "  motionspeed = 0x1F  \n"
      "Opacity=abc\n"
      "; PosLeft=5\n"
      "Scaled=0\n"
      "Speed=55\n"
      "PosTop=12\n"
      "PosTop=99\n");
  EXPECT_EQ(o.MotionSpeed, 31);
  EXPECT_EQ(o.Opacity, 10);   // malformed: default
  EXPECT_EQ(o.PosLeft, 100);  // comment line
  EXPECT_TRUE(o.Scaled);      // whatever the text says
  EXPECT_EQ(o.Speed, 55);
  EXPECT_EQ(o.PosTop, 12);  // the first of two
}

// The Speed read from the text (55) does not survive Place; after it the field holds 100.
TEST(Description, SpeedIsReplacedAtPlacement) {
  TAnimObject o;
  o.ReadDescription("[Obj0]\nSpeed=55\nMotionSpeed=10\n");
  o.Place();
  EXPECT_EQ(o.Speed, 100);
}

// The section name is "Obj" plus Index and must match whole, so [Obj20] is not taken for [Obj2]
// and [Obj0] is skipped.
TEST(Description, ObjectReadsTheSectionOfItsOwnIndex) {
  TAnimObject o;
  o.Index = 2;
  o.ReadDescription("[Obj0]\nMotionSpeed=1\n[Obj2]\nMotionSpeed=2\n[Obj20]\nMotionSpeed=3\n");
  EXPECT_EQ(o.MotionSpeed, 2);
  EXPECT_EQ(o.SectionName(), "Obj2");
}

// The keys a fresh object writes, in order.
std::vector<std::pair<std::string, std::string>> BaseKeys() {
  // The order here is the order WriteDescription must produce, since the tests compare the written
  // text byte for byte.
  return {{"Left", "0"},
          {"Top", "0"},
          {"Width", "0"},
          {"Height", "0"},
          {"Scaled", "1"},
          {"MoveAreaRectleft", "0"},
          {"MoveAreaRecttop", "0"},
          {"MoveAreaRectright", "0"},
          {"MoveAreaRectbottom", "0"},
          {"WidthSize", "100"},
          {"HeightSize", "100"},
          {"Speed", "10"},
          {"InitialPos", "0"},
          {"InitialDir", "0"},
          {"PosLeftType", "0"},
          {"PosTopType", "0"},
          {"PosLeft", "100"},
          {"PosTop", "100"},
          {"ObjFacing", "1"},
          {"Opacity", "10"},
          {"DisplaySec", "0"},
          {"DisplayDurationType", "0"},
          {"DisplayDurationSec", "60"},
          {"DIsplayDurationCycle", "10"},
          {"Motion", "0"},
          {"MotionSpeed", "10"},
          {"MotionAreaType", "0"},
          {"DirFlip", "0"},
          {"Redisplay", "1"},
          {"RedisplayDelay", "30"},
          {"RedisplayTimes", "0"},
          {"ResetPos", "1"},
          {"RestrictArea", "1"},
          {"OffScreenOpt", "TBLR"},
          {"AppearEffect", "0"},
          {"AppearEffectDur", "2"},
          {"DisappearEffect", "0"},
          {"DisappearEffectDur", "2"}};
}

// Builds the expected text: the header and each key=value line end in CRLF, and one empty CRLF
// line closes the section.
std::string Section(const std::string& name, const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string s = "[" + name + "]\r\n";
  for (const auto& [k, v] : keys) s += k + "=" + v + "\r\n";
  return s + "\r\n";
}

// The same string is written three times and each result is compared whole, so WriteDescription
// replaces the text rather than appending to it.
TEST(Description, WriteGivesEveryKeyInOrder) {
  TAnimObject base;
  base.ReadDescription("");
  std::string text;
  base.WriteDescription(text);
  EXPECT_EQ(text, Section("Obj0", BaseKeys()));

  // An image object writes the base keys first and its own after them; Transparent is written as 1
  // and TransparentType as 0 for a .png name.
  TImgObject img;
  img.Index = 1;
  img.ReadTypeDescription("[Obj1]\nFilename=C:\\pics\\cat.png\nTransparentColor=255\nOffScreenOpt=RT\n");
  img.WriteDescription(text);
  auto keys = BaseKeys();
  for (auto& kv : keys)
    if (kv.first == "OffScreenOpt") kv.second = "TR";
  keys.insert(keys.end(), {{"ObjType", "IMG"},
                           {"Filename", "C:\\pics\\cat.png"},
                           {"Transparent", "1"},
                           {"TransparentType", "0"},
                           {"TransparentColor", "255"}});
  EXPECT_EQ(text, Section("Obj1", keys));

  // RefreshFrame=5 is read as true and written back as 1; with Index left at its default the
  // object reads and writes [Obj0].
  TGifObject gif;
  gif.ReadTypeDescription("[Obj0]\nFilename=a.gif\nAnimSpeed=12\nRefreshFrame=5\n");
  gif.WriteDescription(text);
  keys = BaseKeys();
  keys.insert(keys.end(), {{"ObjType", "GIF"},
                           {"Filename", "a.gif"},
                           {"AnimSpeed", "12"},
                           {"Transparent", "1"},
                           {"TransparentType", "0"},
                           {"TransparentColor", "0"},
                           {"RefreshFrame", "1"}});
  EXPECT_EQ(text, Section("Obj0", keys));
}

// Read, write, read the written text and write again: the two outputs must match, and negative
// values such as -16 and -5 must survive the trip.
TEST(Description, WrittenTextReadsBackToTheSameValues) {
  const std::string source =
      "[Obj0]\nObjType=IMG\nFilename=x.bmp\nTransparent=0\nTransparentType=2\n"
      "TransparentColor=-16\nWidth=40\nHeight=30\nWidthSize=150\nHeightSize=80\n"
      "MoveAreaRectleft=-5\nMoveAreaRecttop=6\nMoveAreaRectright=700\nMoveAreaRectbottom=500\n"
      "InitialDir=7\nPosLeftType=5\nPosTopType=4\nPosLeft=-3\nPosTop=9\nObjFacing=0\n"
      "Opacity=7\nDisplaySec=3\nDisplayDurationType=2\nDisplayDurationSec=12\nMotion=9\n"
      "MotionSpeed=4\nMotionAreaType=1\nDirFlip=1\nRedisplay=0\nRedisplayDelay=8\n"
      "ResetPos=0\nRestrictArea=0\nOffScreenOpt=BL\nAppearEffect=1\nAppearEffectDur=3\n"
      "DisappearEffect=1\nDisappearEffectDur=4\n";
  TImgObject a, b;
  a.ReadTypeDescription(source);
  std::string text;
  a.WriteDescription(text);
  b.ReadTypeDescription(text);
  std::string again;
  b.WriteDescription(again);
  EXPECT_EQ(text, again);
  EXPECT_EQ(b.TransparentColor, -16);
  EXPECT_EQ(b.TransparentType, 2);
  EXPECT_FALSE(b.Transparent);
  EXPECT_EQ(b.MoveArea.Left, -5);
  EXPECT_EQ(b.OffScreenSides, kSideBottom | kSideLeft);
  EXPECT_EQ(b.DisappearEffectDur, 4);
}

// TransparentType is 0 only when the name ends in ".png" in any case; "a.png.jpg", a bare "png"
// and an empty name all give 1, and Transparent starts true either way.
TEST(Description, StillImageTransparentTypeDefaultsByExtension) {
  const std::pair<const char*, int> cases[] = {
      {"a.png", 0}, {"C:\\x\\B.PNG", 0}, {"a.bmp", 1}, {"a.png.jpg", 1}, {"png", 1}, {"", 1}};
  for (const auto& [name, type] : cases) {
    TImgObject o;
    o.ReadTypeDescription(std::string("[Obj0]\nFilename=") + name + "\n");
    EXPECT_EQ(o.TransparentType, type) << name;
    EXPECT_TRUE(o.Transparent);
  }
  // The animated object uses the same extension rule, and AnimSpeed 10 and RefreshFrame false are
  // its defaults.
  TGifObject g;
  g.ReadTypeDescription("[Obj0]\nFilename=a.png\n");
  EXPECT_EQ(g.TransparentType, 0);
  EXPECT_EQ(g.AnimSpeed, 10);
  EXPECT_FALSE(g.RefreshFrame);
}

// ScreenLeft = Round((X - ImageWidth / 2) * ScaleX), ties to even.
TEST(ScreenPosition, RoundsHalvesToEven) {
  struct Case {
    double x;
    int imageWidth;
    double scale;
    int expected;
  };
  // Half the image width is kept fractional: for x 150 and width 101 the position is 150 - 50.5 =
  // 99.5, which rounds to the even 100, while 101.5 rounds up to 102 and -2.5 rounds to -2.
  const Case cases[] = {
      {150, 101, 1.0, 100},  // 99.5
      {151, 101, 1.0, 100},  // 100.5
      {152, 101, 1.0, 102},  // 101.5
      {150, 100, 1.0, 100},  // exact
      {0, 1, 1.0, 0},        // -0.5
      {-1, 2, 1.0, -2},      // -2
      {-1, 3, 1.0, -2},      // -2.5
      {3, 0, 0.5, 2},        // 1.5
      {5, 0, 0.5, 2},        // 2.5
      {10, 4, 1.5, 12},      // 12
  };
  // Height and Y get the same numbers as width and X, so ScreenTop must equal ScreenLeft in every
  // case.
  for (const Case& c : cases) {
    TAnimObject o;
    o.ImageWidth = c.imageWidth;
    o.ImageHeight = c.imageWidth;
    o.ScaleX = c.scale;
    o.ScaleY = c.scale;
    o.SetX(c.x);
    o.SetY(c.x);
    EXPECT_EQ(o.ScreenLeft(), c.expected) << c.x << " " << c.imageWidth << " " << c.scale;
    EXPECT_EQ(o.ScreenTop(), c.expected);
  }
}

// Width on screen is 101 × 1.5 × 50 % = 75.75 and height is 40 × 2 × 125 % = 100; Right comes from
// rounding Left plus that width (224.75 to 225), not from rounding the width alone.
TEST(ScreenPosition, RectangleScalesAndResizes) {
  TAnimObject o;
  o.ImageWidth = 101;
  o.ImageHeight = 40;
  o.ScaleX = 1.5;
  o.ScaleY = 2.0;
  o.WidthSize = 50;
  o.HeightSize = 125;
  o.SetX(150);
  o.SetY(100);
  const Rect r = o.ScreenRect();
  EXPECT_EQ(r.Left, 149);   // (150 - 50.5) * 1.5 = 149.25
  EXPECT_EQ(r.Top, 160);    // (100 - 20) * 2
  EXPECT_EQ(r.Right, 225);  // 149 + 75.75 = 224.75
  EXPECT_EQ(r.Bottom, 260); // 160 + 100

  // Neither image size is set here, so the rectangle is empty whatever the scale and size.
  TAnimObject empty;  // no picture: nothing to draw
  empty.ScaleX = 1.0;
  empty.ScaleY = 1.0;
  empty.WidthSize = empty.HeightSize = 100;
  EXPECT_TRUE(empty.ScreenRect().Empty());
}

}  // namespace

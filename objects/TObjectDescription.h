#pragma once
// What a project's object text says about one object: the base keys of its
// section, as fields. One key list (ForEachKey) drives reading, writing and
// so the inspection view too, which is built from the written keys.
//
// Threads: set on the main thread while the object's worker is paused (a
// load, a Prepare); the worker reads it while it runs.
#include <cstdint>
#include <string>
#include <string_view>

#include "objects/KeyReader.h"
#include "platform/IniStore.h"
#include "platform/Surface32.h"

namespace qv {

// OffScreenSides bits.
enum : uint8_t { kSideTop = 1, kSideBottom = 2, kSideLeft = 4, kSideRight = 8 };

struct TObjectDescription {
  int32_t Width = 0, Height = 0;
  bool Scaled = false;
  Rect MoveArea;
  // The picture's drawn size as a percentage of its scaled size (100 = as is).
  int32_t WidthSize = 0, HeightSize = 0;
  int32_t Speed = 100;
  uint8_t InitialPos = 0;
  uint8_t InitialDir = 0;
  uint8_t PosLeftType = 0, PosTopType = 0;
  int32_t PosLeft = 0, PosTop = 0;
  uint8_t ObjFacing = 0;
  int32_t Opacity = 0;
  int32_t DisplaySec = 0;
  uint8_t DisplayDurationType = 0;
  int32_t DisplayDurationSec = 0;
  // Spelled as the stored key is; kept and written back, never used.
  int32_t DIsplayDurationCycle = 0;
  uint8_t Motion = 0;
  int32_t MotionSpeed = 0;
  uint8_t MotionAreaType = 0;
  bool DirFlip = false;
  bool Redisplay = false;
  int32_t RedisplayDelay = 0;
  int32_t RedisplayTimes = 0;
  bool ResetPos = false;
  bool RestrictArea = false;
  uint8_t OffScreenSides = 0;
  uint8_t AppearEffect = 0;
  int32_t AppearEffectDur = 0;
  uint8_t DisappearEffect = 0;
  int32_t DisappearEffectDur = 0;

  // Reads the base keys of `section`; what is missing or malformed takes
  // its default. Scaled is true whatever the text says.
  void ReadKeys(const IniStore& store, std::string_view section);
  // Writes the base keys into `section`, in their written order.
  void WriteKeys(IniStore& store, std::string_view section) const;

  static uint8_t ParseOffScreenOpt(std::string_view text);
  static std::string OffScreenOptText(uint8_t sides);

  // The base keys in written order; `d` is the description (const to
  // write), `v` a KeyReader or a KeyWriter.
  template <typename D, typename V>
  static void ForEachKey(D& d, V& v) {
    constexpr auto cur = KeyReader::kCurrent;
    v.Int("Width", d.Width, cur);
    v.Int("Height", d.Height, cur);
    v.Out("Scaled", d.Scaled);
    v.Int("MoveAreaRectleft", d.MoveArea.Left, cur);
    v.Int("MoveAreaRecttop", d.MoveArea.Top, cur);
    v.Int("MoveAreaRectright", d.MoveArea.Right, cur);
    v.Int("MoveAreaRectbottom", d.MoveArea.Bottom, cur);
    v.Int("WidthSize", d.WidthSize, 100);
    v.Int("HeightSize", d.HeightSize, 100);
    v.Int("Speed", d.Speed, 10);
    v.Out("InitialPos", int32_t{d.InitialPos});
    v.Byte("InitialDir", d.InitialDir, cur);
    v.Byte("PosLeftType", d.PosLeftType, 0);
    v.Byte("PosTopType", d.PosTopType, 0);
    v.Int("PosLeft", d.PosLeft, 100);
    v.Int("PosTop", d.PosTop, 100);
    v.Byte("ObjFacing", d.ObjFacing, 1);
    v.Int("Opacity", d.Opacity, 10);
    v.Int("DisplaySec", d.DisplaySec, 0);
    v.Byte("DisplayDurationType", d.DisplayDurationType, 0);
    v.Int("DisplayDurationSec", d.DisplayDurationSec, 60);
    v.Int("DIsplayDurationCycle", d.DIsplayDurationCycle, 10);
    v.Byte("Motion", d.Motion, 0);
    v.Int("MotionSpeed", d.MotionSpeed, 10);
    v.Byte("MotionAreaType", d.MotionAreaType, 0);
    v.Bool("DirFlip", d.DirFlip, false);
    v.Bool("Redisplay", d.Redisplay, true);
    v.Int("RedisplayDelay", d.RedisplayDelay, 30);
    v.Int("RedisplayTimes", d.RedisplayTimes, 0);
    v.Bool("ResetPos", d.ResetPos, true);
    v.Bool("RestrictArea", d.RestrictArea, true);
    v.Coded("OffScreenOpt", d.OffScreenSides, "TBLR", ParseOffScreenOpt, OffScreenOptText);
    v.Byte("AppearEffect", d.AppearEffect, 0);
    v.Int("AppearEffectDur", d.AppearEffectDur, 2);
    v.Byte("DisappearEffect", d.DisappearEffect, 0);
    v.Int("DisappearEffectDur", d.DisappearEffectDur, 2);
  }
};

}  // namespace qv

#pragma once
// The in-memory scene: pictures, region mask, wave layers, weather, sound
// slots, the animated objects and a few texts, loaded from a project file.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "objects/uAnimObjects.h"
#include "package/uCommonConst.h"
#include "platform/Surface32.h"

namespace qv {

class TFileLoader;

// The authoring tool's build settings; the player never acts on them.
struct TExtraInfo {
  std::string ExeFileName;
  bool ExeSound = false;
  std::string ExeMusicFile;
  bool ExeMusic = false;
  std::string ScrFileName;
  std::string ScrMusicFile;
  bool ScrMusic = false;
  bool ScrSound = false;
};

class TProject {
 public:
  TProject();
  ~TProject();
  TProject(const TProject&) = delete;
  TProject& operator=(const TProject&) = delete;

  // Loads a project file. Never throws for a bad file: gives false, keeps
  // the fresh empty parts (and whatever was filled before the failure), and
  // leaves the reason in LastError().
  bool Load(const std::string& fileName);
  // The same for a project file's bytes (FileName stays empty).
  bool LoadFromBytes(std::span<const uint8_t> bytes);

  const TWaveParam& GetWaveParam(int index) const { return WaveParams.at(index); }
  void SetSpeed(int32_t percent) { Speed = percent; }
  int SoundCount() const;
  void ReadExtraInfo(const std::string& commaText);
  const std::string& LastError() const { return lastError_; }

  std::string FileName;
  Surface32 Background;
  Surface32 Picture;
  Surface32 Mask;
  std::array<TWaveParam, 8> WaveParams{};
  TWeatherParam WeatherParam;
  std::string Title;        // Windows-1252, as stored
  std::string Description;  // Windows-1252, as stored
  int32_t OrigWidth = 0;
  int32_t OrigHeight = 0;
  int32_t Speed = 100;
  std::string LegacySound;  // empty once loading has finished
  std::array<TSoundParam, 8> Sounds{};
  TAnimObjects Objects;
  TExtraInfo ExtraInfo;
  // The object description text as the file held it (for inspection and for
  // handing over to the object list).
  std::string ObjectText;

 private:
  void CreateParts();
  void FreeParts();
  bool LoadWith(const std::function<void(TFileLoader&)>& read, const std::string& fileName);
  std::string lastError_;
};

}  // namespace qv

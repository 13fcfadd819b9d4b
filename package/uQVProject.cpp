/*
 * Holds the loaded scene and fills it from a project file through a temporary TFileLoader. Load
 * and LoadFromBytes differ only in how LoadWith's callback reads. LoadWith clears every part,
 * reads, copies the loader's results across, repairs zero weather values, moves the legacy sound
 * into a free slot, then parses the objects and build settings. Any std::exception ends the load
 * with false and its message in lastError_.
 */
#include "package/uQVProject.h"

#include <exception>
#include <memory>

#include "package/uFileIO.h"
#include "platform/IniStore.h"
#include "platform/AsciiCase.h"

namespace qv {

TProject::TProject() { CreateParts(); }

TProject::~TProject() { FreeParts(); }

void TProject::CreateParts() {
  Picture.Clear();
  Background.Clear();
  Mask.Clear();
  for (TWaveParam& w : WaveParams) w = TWaveParam::Zero();
  WeatherParam = TWeatherParam{};
  Objects.Clear();
}

void TProject::FreeParts() {
  Objects.Clear();
  Picture.Clear();
  Background.Clear();
  Mask.Clear();
}

// Slots are filled front to back, so the first empty name gives the count: slots 0 and 1 filled
// gives 2.
int TProject::SoundCount() const {
  for (int i = 0; i < 8; ++i)
    if (Sounds[i].FileName.empty()) return i;
  return 8;
}

static bool IsNoSound(const std::string& name) {
  static constexpr std::string_view kNoSound = "<NO SOUND>";
  return EqualsNoCase(name, kNoSound);
}

bool TProject::Load(const std::string& fileName) {
  return LoadWith([&](TFileLoader& loader) { loader.Load(fileName); }, fileName);
}

bool TProject::LoadFromBytes(std::span<const uint8_t> bytes) {
  return LoadWith([&](TFileLoader& loader) { loader.Load(bytes); }, std::string());
}

bool TProject::LoadWith(const std::function<void(TFileLoader&)>& read,
                        const std::string& fileName) {
  bool result = true;
  lastError_.clear();
  auto loader = std::make_unique<TFileLoader>();
  try {
    FreeParts();
    // Clears the parts before reading so a failure never leaves data from the previous file.
    CreateParts();
    // A failed load leaves an empty scene: nothing of an earlier file stays.
    FileName.clear();
    Title.clear();
    Description.clear();
    OrigWidth = OrigHeight = 0;
    LegacySound.clear();
    Sounds = {};
    ObjectText.clear();
    ExtraInfo = TExtraInfo{};

    read(*loader);
    // GetMask decodes here and may throw EProjectError; fields later in this order then keep their
    // cleared values.
    loader->GetMask(Mask);
    loader->GetBackground(Background);
    loader->GetPicture(Picture);
    loader->GetWaveParams(WaveParams);
    loader->GetWeatherParam(WeatherParam);
    loader->GetSounds(Sounds);
    FileName = fileName;
    Title = loader->Title;
    Description = loader->Description;
    LegacySound = loader->SoundName;
    // The original size is taken from the background, not the picture.
    OrigWidth = Background.Width();
    OrigHeight = Background.Height();

    TWeatherParam& w = WeatherParam;
    // Zero opacity or size is replaced by a per-type default, e.g. opacity 9 for type 1 and 6 for
    // type 2.
    if (w.Opacity == 0 && w.WeatherType == 1) w.Opacity = 9;
    if (w.Opacity == 0 && w.WeatherType == 2) w.Opacity = 6;
    if (w.SizeOrAngle == 0 && w.WeatherType == 1) w.SizeOrAngle = 4;

    // The legacy sound takes the first free slot; with all eight slots used
    // there is no room for it and it is dropped.
    const int free = SoundCount();
    if (!LegacySound.empty() && !IsNoSound(LegacySound) && free < 8) {
      // The name is cut to 255 characters.
      Sounds[free].FileName = LegacySound.substr(0, 255);
      Sounds[free].PlayMode = 0;
    }
    LegacySound.clear();

    ObjectText = loader->ObjectText;
    Objects.LoadFromText(ObjectText);
    ReadExtraInfo(loader->ExtraInfo);
  } catch (const std::exception& e) {
    result = false;
    lastError_ = e.what();
  }
  // The loader is freed on both the success and the failure path before returning.
  loader.reset();
  return result;
}

void TProject::ReadExtraInfo(const std::string& commaText) {
  // The comma text is split into lines and read as ini sections BuildScr and BuildExe. Missing
  // keys fall back to the defaults given here, with Sound defaulting to true.
  const IniStore ini(JoinLines(SplitCommaText(commaText)));
  ExtraInfo.ScrFileName = ini.ReadString("BuildScr", "Filename", "");
  ExtraInfo.ScrMusicFile = ini.ReadString("BuildScr", "MusicFile", "");
  ExtraInfo.ScrMusic = ini.ReadBool("BuildScr", "Music", false);
  ExtraInfo.ScrSound = ini.ReadBool("BuildScr", "Sound", true);
  ExtraInfo.ExeFileName = ini.ReadString("BuildExe", "Filename", "");
  ExtraInfo.ExeMusicFile = ini.ReadString("BuildExe", "MusicFile", "");
  ExtraInfo.ExeMusic = ini.ReadBool("BuildExe", "Music", false);
  ExtraInfo.ExeSound = ini.ReadBool("BuildExe", "Sound", true);
}

}  // namespace qv

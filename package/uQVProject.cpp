#include "package/uQVProject.h"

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

int TProject::SoundCount() const {
  for (int i = 0; i < 8; ++i)
    if (Sounds[i].FileName.empty()) return i;
  return 8;
}

}  // namespace qv

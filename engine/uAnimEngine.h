#pragma once
// TAnimEngine composes the frames of a scene, layer by layer: the background
// with its mask regions rippling or reflecting, then the animated objects,
// snow or rain, and the clock. It borrows the project's pictures, wave
// records and object list; the project must outlive the engine.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/uClock.h"
#include "effects/uRain.h"
#include "effects/uSnow.h"
#include "package/uQVProject.h"
#include "platform/Clock.h"
#include "platform/DirtyTiles.h"
#include "platform/RandomSource.h"
#include "platform/Surface32.h"

namespace qv {

class TAnimEngine {
 public:
  static constexpr int kLayers = 8;

  // `clock` gives the millisecond ticks between frames and seeds the random
  // source; it must outlive the engine.
  explicit TAnimEngine(qv::Clock& clock = SystemClock::Instance());
  ~TAnimEngine();
  TAnimEngine(const TAnimEngine&) = delete;
  TAnimEngine& operator=(const TAnimEngine&) = delete;

  // Borrows the project's background, mask, wave records and objects, and
  // reads its Speed now.
  void SetProject(TProject& project);
  // Sets the scene up for the current project and draws a first frame. May
  // be called again; it starts over.
  void Prepare();
  void SetWeather(bool on);
  // Composes one frame. Throws std::logic_error when the background changed
  // size since Prepare.
  void NextFrame();
  // The surface that holds the finished frame; the engine keeps it.
  const Surface32& GetFrame() const;
  // What the last NextFrame changed in GetFrame(), against the frame the
  // NextFrame before it finished (FrameSerial one less): the whole frame
  // after Prepare and whenever the frame was composed afresh, otherwise at
  // most the pixels inside FrameChanges().
  bool FrameChangedWhole() const { return changedWhole_; }
  const std::vector<Rect>& FrameChanges() const { return changes_; }
  // Counts the frames NextFrame finished, Prepare's first one included.
  uint64_t FrameSerial() const { return serial_; }

  // Draw the clock; set by the owner before Prepare.
  bool ShowClock = false;
  TClock& Clock() { return ClockOverlay; }

  // Seeds the random source with `seed` now; Prepare then draws on from it
  // instead of seeding from the clock, so offline rendering and tests give
  // the same frames every run (and a second Prepare still new offsets).
  void SetRandomSeed(uint64_t seed) {
    random_.Seed(seed);
    fixedSeed_ = true;
  }
  qv::Clock& TimeSource() const { return *timeSource_; }

 private:
  friend struct TAnimEngineTestAccess;

  // A run [Left, Right) of one row whose pixels all belong to Layer.
  struct RowSpan {
    int32_t Left, Right, Layer;
  };
  // A layer's record, read once per frame into the form the row loop needs.
  struct LayerFrame {
    int32_t Mode;
    int64_t Period;  // > 0
    bool Vert, Horz, Perspective;
    bool Jitter;     // the column offsets move the destination row (modes < 2)
    bool PixelWave;  // modes 2..5 with VertWave: a cosine per pixel
    bool FromRight;  // modes 2 and 5 count columns from the right edge
  };

  // Region waves (uAnimEngineWaves.cpp).
  void BuildRegionMap();
  void BuildColumnOffsets();
  void BuildReflection();
  void BuildRowSpans();
  void StartValues();
  void RampStart(int i);
  void RowValues(int i, int y);
  void WaveRow(int y);
  void WaveSpan(int y, int left, int right, int r);
  void WavePixel(int y, int x, int r);
  bool RowCovers(int row, int left, int right, int r) const;
  int64_t PixelShift(int r, int y, int x) const;
  double TableCos(int64_t v) const;
  void AdvancePhases(uint32_t dt);

  // The objects, the weather and the clock overlay.
  void StartObjects();
  void DrawObjects();
  void MakeWeather();
  void StepWeather(uint32_t dt);
  void DrawClock();

  bool UsesComposition() const;
  int32_t WeatherType() const;

  // What changes from frame to frame (defined in uAnimEngineDamage.cpp).
  void ResetChanges();
  void MarkWaveAreas();
  void RestoreComposition();
  void MarkWeather();
  void FinishChanges(bool composed);

  int32_t Height = 0, Width = 0;
  std::array<int64_t, kLayers> Phase{};
  const Surface32* Background;
  Surface32 ReflectionPicture;
  const Surface32* Mask;
  Surface32 WaveSurface;
  Surface32 Composition;
  int32_t SpeedPercent = 100;
  std::vector<int16_t> RegionIndex;  // Height rows x Width
  std::array<std::vector<int32_t>, kLayers> ColumnOffsets;
  const std::array<TWaveParam, kLayers>* WaveParams;
  std::array<int32_t, kLayers> RegionTop{}, RegionBottom{};
  TProject* Project = nullptr;
  bool WeatherOn = false;
  bool HasReflection = false;
  TAnimObjects* Objects = nullptr;
  uint32_t LastTick = 0;
  std::array<double, 361> CosTable{};
  TClock ClockOverlay;
  std::unique_ptr<TSnow> Snow;
  std::unique_ptr<TRain> Rain;
  const Surface32* WaveSource;

  // Values of one frame, one set per layer.
  std::array<double, kLayers> Amp{}, Freq{}, AmpStep{}, FreqStep{};
  std::array<int64_t, kLayers> RowShift{}, ColShift{};
  std::array<LayerFrame, kLayers> layers_{};

  // Built in Prepare: the region runs of each row. Rows cut into too many
  // runs are marked and walked pixel by pixel instead.
  std::vector<RowSpan> spans_;
  std::vector<uint32_t> rowFirstSpan_;  // Height + 1 entries
  std::vector<uint8_t> rowFragmented_;
  std::array<bool, kLayers> hasOffsets_{};
  std::vector<int32_t> angleScratch_;  // Width entries, one row's table angles
  // Per layer, the source row offset of each table angle on row
  // angleTableRow_ of the current frame (-1: none yet).
  std::array<std::array<int64_t, 360>, kLayers> angleRowOffset_{};
  std::array<int32_t, kLayers> angleTableRow_{};
  std::array<std::array<int32_t, 2>, kLayers> angleRowSpan_{};  // lowest, highest row

  // Composition holds WaveSurface except where drawnBefore_ says an
  // overlay (object, flake, drop, clock) was drawn the frame before, so a
  // frame restores only those tiles and the ones the waves can change.
  DirtyTiles waveTiles_;    // the layers' region boxes, set in Prepare
  DirtyTiles drawnTiles_, drawnBefore_;
  DirtyTiles changed_;
  std::vector<Rect> restore_, changes_;
  bool composed_ = false;    // Composition is in step with WaveSurface as above
  bool frameOpen_ = false;   // a NextFrame started and has not finished
  bool composeWhole_ = false;  // tests: recompose the whole frame every time
  bool changedWhole_ = true;
  const Surface32* lastFrame_ = nullptr;
  uint64_t serial_ = 0;

  qv::Clock* timeSource_;
  RandomSource random_;
  bool fixedSeed_ = false;
};

}  // namespace qv

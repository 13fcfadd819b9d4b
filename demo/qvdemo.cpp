// qvdemo OUTDIR: paints the demo scene and writes background.png, mask.png,
// the object pictures, the sounds, the tune and scene.ini (the scene
// description that qvtool pack reads) into OUTDIR.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "demo/DemoObjects.h"
#include "demo/DemoPainter.h"
#include "demo/DemoSounds.h"
#include "platform/PngEncoder.h"

// Background and Mask must match the files main saves. Wave1 and Wave2 pair with mask regions 1
// and 2 from PaintDemoScene. The "\\n" writes a literal backslash-n into the Description value.
static const char kSceneIni[] =
    "; The demo scene: an evening lake that mirrors the mountains, and a\n"
    "; meadow whose grass sways.\n"
    "[Scene]\n"
    "Title=Evening Lake\n"
    "Description=A quiet lake at dusk.\\nThe water mirrors the mountains; the meadow sways.\n"
    "Background=background.png\n"
    "Mask=mask.png\n"
    "JpegQuality=92\n"
    "\n"
    "; Region 1 (blue in the mask): the lake, rippling and reflecting.\n"
    "[Wave1]\n"
    "Amplitude=4\nFrequency=17\nSpeed=15\nWaveMode=1\nHorzWave=0\nVertWave=1\n"
    "Perspective=1\nPeriod=360\nJitter=0\nReflection=1\n"
    "\n"
    "; Region 2 (magenta in the mask): the meadow, swaying sideways.\n"
    "[Wave2]\n"
    "Amplitude=2\nFrequency=6\nSpeed=8\nWaveMode=3\nHorzWave=1\nVertWave=0\n"
    "Perspective=0\nPeriod=360\nJitter=0\nReflection=0\n"
    "\n"
    "; Light snow drifting over the lake.\n"
    "[Weather]\nWeatherType=1\nAmount=220\nSpeedLevel=6\nSizeOrAngle=4\n"
    "\n"
    "[BuildScr]\nFilename=EveningLake.scr\nSound=1\nMusic=1\n";

int main(int argc, char** argv) {
  // A wrong argument count exits with 2, and any exception exits with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: qvdemo OUTDIR\n");
    return 2;
  }
  try {
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);
    // 800x500 must match the size passed to WriteDemoObjects, whose object positions are in this
    // scene's design pixels.
    const qvdemo::DemoScene scene = qvdemo::PaintDemoScene(800, 500, 20240611u);
    qv::PngEncoder::Save(scene.Background, (dir / "background.png").string());
    qv::PngEncoder::Save(scene.Mask, (dir / "mask.png").string());
    std::ofstream ini(dir / "scene.ini", std::ios::binary | std::ios::trunc);
    // WriteDemoSounds and WriteDemoObjects write their files while this line runs. Since C++17 the
    // << operands are evaluated left to right, so the sounds are written before the objects.
    ini << kSceneIni << "\n" << qvdemo::WriteDemoSounds(dir) << "\n"
        << qvdemo::WriteDemoObjects(dir, 800, 500);
    if (!ini.flush()) throw std::runtime_error("cannot write scene.ini");
    // On success, prints the path of scene.ini.
    std::printf("%s\n", (dir / "scene.ini").string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qvdemo: %s\n", e.what());
    return 1;
  }
  return 0;
}

// Writes the seed inputs of the container, project and INI fuzz targets.
// Not part of the build; run by hand from the source root when the formats
// change:
//   c++ -std=c++20 -I. fuzz/MakePackageSeeds.cpp BUILD/libqvcore.a -ljpeg -lpng -lgif -lz \
//       -o /tmp/make-seeds && /tmp/make-seeds fuzz/corpus
#include <cstdio>
#include <string>
#include <vector>

#include "package/ContainerWriter.h"
#include "package/ProjectWriter.h"
#include "package/uFileIO.h"
#include "platform/JpegEncoder.h"
#include "platform/LittleEndian.h"
#include "platform/FileBytes.h"

using Bytes = std::vector<uint8_t>;

static void Put(const std::string& path, const Bytes& b) { qv::WriteFileBytes(path, b); }
static void Put(const std::string& path, const std::string& s) { Put(path, Bytes(s.begin(), s.end())); }
// Returns the four little-endian bytes of v. Negative values go through the unsigned cast as two's
// complement, so Le(3) gives 03 00 00 00.
static Bytes Le(int32_t v) {
  Bytes b;
  qv::AppendLE32(b, static_cast<uint32_t>(v));
  return b;
}
// Takes `a` by value and appends to that copy, so the caller's vector is left unchanged.
static Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int main(int argc, char** argv) {
  // Exactly one argument, the corpus root, is expected; any other count exits with 2 and writes
  // nothing.
  if (argc != 2) return 2;
  const std::string out = argv[1];

  qv::ProjectDescription d;
  d.Title = "Seed";
  d.BackgroundJpeg = qv::JpegEncoder::Encode(qv::Surface32(2, 2, 0xFF4080C0), 50);
  d.PictureJpeg = qv::JpegEncoder::Encode(qv::Surface32(1, 1, 0xFF000000), 50);
  d.Mask = {2, 2, 11, 22, 16};
  d.WaveParams[0].Reflection = 1;
  d.Weather = {1, 10, 3, 0, 0, 0};
  d.Sounds[0] = {"bell.wav", 1, 2, 5};
  d.LegacySound = "rain.wav";
  d.ObjectText = "[Obj0]\r\nObjType=IMG\r\nFilename=a.png\r\n";
  d.ExtraInfo = "[BuildScr],Filename=a.scr,Sound=0";
  // Write reports an offset through `tail`. The seeds below cut the project at that offset and 300
  // bytes past it, so the written project must reach at least tail + 300 bytes.
  size_t tail = 0;
  const Bytes project = qv::ProjectWriter::Write(d, &tail);
  Put(out + "/project/full.qvp", project);
  Put(out + "/project/no-tail.qvp", Bytes(project.begin(), project.begin() + long(tail)));
  Put(out + "/project/cut-in-sounds.qvp", Bytes(project.begin(), project.begin() + long(tail) + 300));
  // Starts from a copy of the full project, replaces byte 7 and keeps only the first 64 bytes.
  Bytes badMagic = project;
  badMagic[7] = '8';
  Put(out + "/project/bad-magic.qvp", Bytes(badMagic.begin(), badMagic.begin() + 64));

  // Three entries, matching ResCount=3: this header text first, then short byte runs for the two
  // resources it names.
  const std::string header =
      "[Header]\r\nResCount=3\r\nRes0=QVHeader.dat\r\nRes1=project.qvp\r\nRes2=sound0.wav\r\n"
      "Music=0\r\nMusicVolume=80\r\n";
  // Forty leading bytes sit before the container, so the container does not start at offset 0.
  const Bytes player(40, 0x90);
  Put(out + "/container/saver.bin",
      Cat(player, qv::ContainerWriter::Build({Bytes(header.begin(), header.end()),
                                              Bytes{'Q', 'V'}, Bytes{'R', 'I', 'F', 'F'}})));
  Put(out + "/container/split-marker.bin",
      Cat(Bytes(995, 0), qv::ContainerWriter::Build({Bytes{1, 2, 3}})));
  // The stored marker is followed by the 32-bit values 3 and 100 and then only two bytes, so the
  // file ends before those values are used up.
  Put(out + "/container/cut-short.bin",
      Cat(Cat(qv::ContainerWriter::StoredMarker(), Le(3)), Cat(Le(100), Bytes{'x', 'y'})));
  // The same layout, carrying 0x7FFFFFFF, the largest int32, with one byte after it.
  Put(out + "/container/huge-size.bin",
      Cat(Cat(qv::ContainerWriter::StoredMarker(), Le(2)), Cat(Le(0x7FFFFFFF), Bytes{'z'})));
  Put(out + "/container/unshifted.bin", std::string("player {QVRESROURCE} only"));

  // These are the same header bytes as entry 0 of saver.bin, parsed here as INI text.
  Put(out + "/ini/header.ini", header);
  // Covers a comment line, a hex value, a negative value, a section name with spaces, an empty key
  // and a second '=' inside a value.
  Put(out + "/ini/object.ini",
      "; objects\r\n[Obj0]\r\nObjType=GIF\r\nPosLeft=0x10\r\nFlag=-1\r\n[ obj1 ]\r\n = x\r\nA=B=C\r\n");
  // Covers a quoted item with a space, a doubled quote and a trailing comma.
  Put(out + "/ini/comma.txt", "[BuildExe], \"Filename=My Saver.exe\",Music=1,\"a\"\"b\",");
  return 0;
}

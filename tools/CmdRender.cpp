// qvtool render: runs a saver's or a project file's scene on a virtual clock
// and writes frames as pictures.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/OfflineRender.h"
#include "package/uQVProject.h"
#include "platform/GifEncoder.h"
#include "platform/PngEncoder.h"
#include "platform/WebpEncoder.h"
#include "tools/Commands.h"
#include "tools/RenderAudio.h"
#include "tools/RenderProgress.h"
#include "tools/SceneSource.h"
#include "platform/AsciiCase.h"

namespace qvtool {

namespace {

// Printed on stderr before the unknown-option, extra-FILE and missing FILE or --frames errors; a
// bad value for a known option prints only the one-line message from Fail.
constexpr char kUsage[] =
    "usage: qvtool render FILE --frames N [--dt MS] [--from SECONDS] [--out PATH]\n"
    "                    [--quality Q] [--seed S] [--size WxH] [--stretch] [--proportional]\n"
    "                    [--speed PERCENT] [--clock CORNER --time HH:MM:SS] [--no-weather]\n"
    "                    [--audio OUT.wav]\n"
    "  FILE   a saver (its container is extracted to a private temporary folder)\n"
    "         or a project file\n"
    "  PATH   NAME.png: the last frame (with --frames 0 the first frame);\n"
    "         a name holding %d and ending in .png: every frame, %d its number;\n"
    "         NAME.gif: an animated GIF of all frames;\n"
    "         NAME.webp: an animated WebP, lossless or lossy at --quality 0..100.\n"
    "         Default render.png\n"
    "  --from the show time of the first frame, in seconds (to 1/1000)\n"
    "  OUT.wav what the sound timetable and the music would play over the\n"
    "         rendered time (frames x dt) from the show's start, 44.1 kHz stereo\n";

// Every render failure goes through here: one line on stderr prefixed with the command name, and
// status 2, which Render returns straight away.
int Fail(const std::string& message) {
  std::fprintf(stderr, "qvtool render: %s\n", message.c_str());
  return 2;
}

// Parses the whole of `text` as a T within [lo, hi] and writes `out` only on success, so a failed
// parse leaves the caller's value alone; "12x" stops at 'x' and is refused, as is a value
// from_chars reports out of range.
template <typename T>
bool ParseNumber(std::string_view text, T lo, T hi, T& out) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
    return false;
  out = value;
  return true;
}

// "640x480" splits at the first 'x'; each side must be 1..kMaxSide, and the area is multiplied in
// 64 bits so it cannot overflow before it is compared with kMaxPixels.
bool ParseSize(std::string_view text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  if (!ParseNumber(text.substr(0, x), 1, qv::Surface32::kMaxSide, w) ||
      !ParseNumber(text.substr(x + 1), 1, qv::Surface32::kMaxSide, h))
    return false;
  return int64_t(w) * h <= qv::Surface32::kMaxPixels;
}

// Only the exact HH:MM:SS form with two digits per field is taken: "7:05:00" fails the length
// test, "24:00:00" fails the hour range.
bool ParseTime(std::string_view text, qv::TimeOfDay& t) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  return ParseNumber(text.substr(0, 2), 0, 23, t.Hour) &&
         ParseNumber(text.substr(3, 2), 0, 59, t.Minute) &&
         ParseNumber(text.substr(6, 2), 0, 59, t.Second);
}

// Seconds with up to three decimals, at most a day, as milliseconds.
bool ParseSeconds(std::string_view text, uint64_t& ms) {
  // With no dot, `dot` is npos and substr(0, npos) takes the whole text; ".5" leaves an empty
  // whole part, which ParseNumber refuses.
  const size_t dot = text.find('.');
  uint64_t whole = 0, fraction = 0;
  if (!ParseNumber(text.substr(0, dot), uint64_t{0}, uint64_t{86400}, whole)) return false;
  if (dot != std::string_view::npos) {
    const std::string_view digits = text.substr(dot + 1);
    // "12." is refused for its empty fraction, "12.3456" for having more than three digits.
    if (digits.empty() || digits.size() > 3 || !ParseNumber(digits, uint64_t{0}, uint64_t{999}, fraction))
      return false;
    // Short fractions are scaled to milliseconds: "12.5" gives 5, scaled to 500, so ms is 12500;
    // "12.05" gives 5, scaled to 50.
    for (size_t i = digits.size(); i < 3; ++i) fraction *= 10;
  }
  ms = whole * 1000 + fraction;
  // The whole part alone may be 86400, so "86400.5" passes the checks above and is refused only by
  // this total limit.
  return ms <= 86400000;
}

// Lowers each character of the tail of `s` and compares it with `suffix`, which must already be
// lower case: "A.PNG" matches ".png".
bool EndsWith(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (qv::AsciiLower(s[s.size() - suffix.size() + i]) != suffix[i]) return false;
  }
  return true;
}

// The four kinds of --out, chosen from the name once all options are parsed.
enum class Output { LastPng, EveryPng, Gif, Webp };

}  // namespace

// qvtool render FILE --frames N [options]
int Render(int argc, char** argv) {
  // Filled straight from the flags; each field keeps its default when its flag is absent.
  qv::RenderOptions options;
  std::string file, out = "render.png", audioOut;
  bool haveFrames = false, haveSize = false;
  // Lossless unless --quality is given; haveQuality lets a --quality given for non-WebP output be
  // refused later.
  int quality = qv::WebpEncoder::kLossless;
  bool haveQuality = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // value() takes the next argument by advancing i, so the loop skips it; at the end of argv it
    // gives nullopt and the option is reported as having a bad value.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    // `arg` still holds the flag as typed, because value() moves i and not `arg`, so the message
    // names the option.
    auto bad = [&](std::string_view what) {
      return Fail("bad value for " + std::string(arg) + ": " + std::string(what));
    };
    if (arg == "--frames") {
      const auto v = value();
      if (!v || !ParseNumber(*v, 0, 1000000, options.Frames)) return bad("0 to 1000000 frames");
      haveFrames = true;
    } else if (arg == "--dt") {
      const auto v = value();
      if (!v || !ParseNumber(*v, 0u, 3600000u, options.DtMs)) return bad("0 to 3600000 ms");
    } else if (arg == "--from") {
      const auto v = value();
      if (!v || !ParseSeconds(*v, options.FromMs)) return bad("0 to 86400 seconds, like 12.5");
    } else if (arg == "--out") {
      const auto v = value();
      if (!v || v->empty()) return bad("a path");
      out = std::string(*v);
    } else if (arg == "--quality") {
      const auto v = value();
      if (!v || !ParseNumber(*v, 0, 100, quality)) return bad("0 to 100");
      haveQuality = true;
    } else if (arg == "--seed") {
      const auto v = value();
      if (!v || !ParseNumber(*v, uint64_t{0}, UINT64_MAX, options.Seed)) return bad("a number");
    } else if (arg == "--size") {
      const auto v = value();
      if (!v || !ParseSize(*v, options.Width, options.Height)) return bad("WxH");
      haveSize = true;
    } else if (arg == "--stretch") {
      options.Stretch = true;
    } else if (arg == "--proportional") {
      options.Proportional = true;
    } else if (arg == "--speed") {
      const auto v = value();
      if (!v || !ParseNumber(*v, 0, 100000, options.Speed)) return bad("0 to 100000 percent");
    } else if (arg == "--clock") {
      const auto v = value();
      if (!v || !ParseNumber(*v, 0, 3, options.ClockCorner))
        return bad("0 top left, 1 top right, 2 bottom left, 3 bottom right");
    } else if (arg == "--time") {
      const auto v = value();
      if (!v || !ParseTime(*v, options.Time)) return bad("HH:MM:SS");
    } else if (arg == "--audio") {
      const auto v = value();
      if (!v || !EndsWith(*v, ".wav")) return bad("a path ending in .wav");
      audioOut = std::string(*v);
    } else if (arg == "--no-weather") {
      options.Weather = false;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fputs(kUsage, stderr);
      return Fail("unknown option " + std::string(arg));
    } else if (file.empty()) {
      file = std::string(arg);
    } else {
      std::fputs(kUsage, stderr);
      return Fail("more than one FILE");
    }
  }
  if (file.empty() || !haveFrames) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // --stretch has no target to stretch to without an explicit --size.
  if (options.Stretch && !haveSize) return Fail("--stretch needs --size");
  // 10 minutes of 44.1 kHz stereo is 106 MB of samples.
  if (!audioOut.empty() && uint64_t(options.Frames) * options.DtMs > 600000)
    return Fail("--audio covers at most 10 minutes (frames x dt)");
  // The sound is timed from the show's start (RenderAudio uses index times dt from zero), so a
  // --from offset would not line up with it.
  if (!audioOut.empty() && options.FromMs > 0)
    return Fail("--audio starts with the show; leave out --from");

  // Position of the first "%d"; only EveryPng uses it, to replace those two characters with the
  // frame number.
  const size_t mark = out.find("%d");
  Output kind = Output::LastPng;
  // "f%d.png" gives EveryPng, "a.gif" Gif, "a.webp" Webp, and "a.png" stays LastPng; "f%d.gif" or
  // "a.jpg" reach the last test and are refused.
  if (mark != std::string::npos && EndsWith(out, ".png"))
    kind = Output::EveryPng;
  else if (mark == std::string::npos && EndsWith(out, ".gif"))
    kind = Output::Gif;
  else if (mark == std::string::npos && EndsWith(out, ".webp"))
    kind = Output::Webp;
  else if (mark != std::string::npos || !EndsWith(out, ".png"))
    return Fail("--out must end in .png, .gif or .webp (%d only in .png names)");
  // --quality only reaches the WebP encoder, so it is refused for PNG and GIF names.
  if (haveQuality && kind != Output::Webp) return Fail("--quality is for .webp output");

  // SceneSource opens FILE and Load builds a project from it; either may throw runtime_error,
  // which becomes a status-2 message.
  std::unique_ptr<SceneSource> source;
  std::unique_ptr<qv::TProject> project;
  try {
    source = std::make_unique<SceneSource>(file);
    project = source->Load();
  } catch (const std::runtime_error& e) {
    return Fail(e.what());
  }

  // Frame 0 is written only when it is the only frame.
  auto wanted = [&](int index) { return index > 0 || options.Frames == 0; };
  // What the progress line counts: with --frames 0 only frame 0 is written, so one frame.
  const int count = options.Frames > 0 ? options.Frames : 1;
  RenderProgress progress(count);
  std::unique_ptr<qv::GifEncoder> gifOut;
  // A GIF needs its palette before any frame is written, so the scene is rendered twice.
  if (kind == Output::Gif) {
    // A first pass over the animation finds the colours for one palette.
    // The same options give the same frames, so the second pass matches.
    progress.Stage("finding colours");
    // The encoder is made on the first wanted frame, since only then is the frame size known.
    qv::RenderScene(*project, options, [&](int index, const qv::Surface32& frame) {
      if (!wanted(index)) return;
      if (!gifOut)
        gifOut = std::make_unique<qv::GifEncoder>(out, frame.Width(), frame.Height(),
                                                  int(options.DtMs));
      gifOut->AddToPalette(frame);
      progress.FrameDone();
    });
    // The second pass runs on a freshly loaded project, so it starts from the same state as the
    // first and gives the same frames.
    project.reset();
    project = source->Load();
    // Stage resets the frame count and the rate for the writing pass.
    progress.Stage("writing");
  }

  std::unique_ptr<RenderAudio> audio;
  if (!audioOut.empty()) {
    // When Entries() gives null there is no music and both volumes default to 100.
    const qv::SaverEntries* saver = source->Entries();
    const bool music = saver && saver->Header.Music();
    audio = std::make_unique<RenderAudio>(
        *project, saver ? saver->Header.SoundVolume() : 100, music ? saver->MusicPath : "",
        saver ? saver->Header.MusicVolume() : 100, options.Seed, options.DtMs);
  }

  std::unique_ptr<qv::WebpEncoder> webpOut;
  qv::Surface32 last;
  int written = 0, width = 0, height = 0;
  // Every frame, wanted or not, feeds the audio timetable and the reported size before frame 0 is
  // skipped.
  qv::RenderScene(*project, options, [&](int index, const qv::Surface32& frame) {
    width = frame.Width();
    height = frame.Height();
    if (audio) audio->Frame(index);
    if (!wanted(index)) return;
    switch (kind) {
      case Output::EveryPng: {
        std::string path = out;
        // Only the first "%d" is replaced: "f%d.png" at index 7 becomes "f7.png".
        path.replace(mark, 2, std::to_string(index));
        qv::PngEncoder::Save(frame, path);
        break;
      }
      case Output::Gif:
        gifOut->AddFrame(frame);
        break;
      case Output::Webp:
        // Created lazily like the GIF encoder, once the frame size is known.
        if (!webpOut)
          webpOut = std::make_unique<qv::WebpEncoder>(out, frame.Width(), frame.Height(),
                                                      int(options.DtMs), quality);
        webpOut->AddFrame(frame);
        break;
      case Output::LastPng:
        // Only the frame whose index equals Frames is kept; with --frames 0 that is frame 0.
        if (index == options.Frames) last = frame;
        break;
    }
    ++written;
    progress.FrameDone();
  });
  if (gifOut) gifOut->Finish();
  if (webpOut) webpOut->Finish();
  // Saved after the pass; `written` is reset to 1 because the counter counted every wanted frame,
  // not the one file.
  if (kind == Output::LastPng) {
    qv::PngEncoder::Save(last, out);
    written = 1;
  }
  // Frames times dt, e.g. 300 frames at 40 ms is 12000 ms; the 600000 ms check above keeps the
  // 32-bit product in range whenever audio is written.
  const uint32_t audioMs = static_cast<uint32_t>(options.Frames) * options.DtMs;
  if (audio) audio->Write(audioOut, audioMs);
  // The project and its source are released and the progress line closed before the summary goes
  // to stdout.
  project.reset();
  source.reset();
  progress.End();
  std::printf("%s: %d %s of %d x %d", out.c_str(), written, written == 1 ? "frame" : "frames",
              width, height);
  // Reports how many GIF frames needed a palette of their own.
  if (gifOut) std::printf(", %d with a palette of its own", gifOut->OwnPaletteFrames());
  std::printf("\n");
  if (audio)
    std::printf("%s: %u ms of sound, %d %s\n", audioOut.c_str(), audioMs, audio->Triggers(),
                audio->Triggers() == 1 ? "sound started" : "sounds started");
  return 0;
}

}  // namespace qvtool

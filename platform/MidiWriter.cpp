/*
 * Builds a format-0 Standard MIDI File as a byte string. Each note becomes a note-on and a
 * note-off event, sorted by time. The events are written as delta times after a tempo event and a
 * program change, and an end-of-track event closes the track. The header and the track's length go
 * in front.
 */
#include "platform/MidiWriter.h"

#include <algorithm>

namespace qv {

namespace {

// Variable-length quantity: seven bits per byte, most significant first, high bit set on every
// byte but the last. 200 becomes 0x81 0x48.
void PutVar(std::string& t, uint32_t v) {
  std::string b(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) b.insert(b.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  t += b;
}

void PutBig(std::string& t, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) t.push_back(static_cast<char>(v >> (8 * i)));
}

}  // namespace

std::string MidiFile(const std::vector<MidiNote>& notes, uint8_t program) {
  struct Event {
    uint32_t Ms;
    bool On;
    uint8_t Key, Velocity;
  };
  std::vector<Event> events;
  for (const MidiNote& n : notes) {
    events.push_back({n.StartMs, true, n.Key, n.Velocity});
    events.push_back({n.StartMs + n.LengthMs, false, n.Key, 0});
  }
  // At the same time, offs go before ons so that repeated keys sound again.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    // stable_sort keeps equal events in input order.
    return a.Ms != b.Ms ? a.Ms < b.Ms : (!a.On && b.On);
  });
  std::string track;
  track += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);  // 500000 us per quarter
  track += std::string("\x00\xC0", 2);
  track.push_back(static_cast<char>(program & 0x7F));
  uint32_t at = 0;
  for (const Event& e : events) {
    // The sort makes each delta non-negative.
    PutVar(track, e.Ms - at);
    at = e.Ms;
    // Status bytes for channel 0: note-on 0x90, note-off 0x80.
    track.push_back(static_cast<char>(e.On ? 0x90 : 0x80));
    track.push_back(static_cast<char>(e.Key & 0x7F));
    track.push_back(static_cast<char>(e.Velocity & 0x7F));
  }
  track += std::string("\x00\xFF\x2F\x00", 4);
  // Header chunk of length 6: format 0, one track; the division follows.
  std::string file("MThd\0\0\0\x06\0\0\0\x01", 12);
  PutBig(file, 500, 2);  // ticks per quarter: one per millisecond at this tempo
  file += "MTrk";
  PutBig(file, static_cast<uint32_t>(track.size()), 4);
  return file + track;
}

}  // namespace qv

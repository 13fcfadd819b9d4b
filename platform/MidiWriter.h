#pragma once
// A one-track Standard MIDI File (format 0) from a list of notes: enough for
// the demo's own tune and for checks of the MIDI music path.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct MidiNote {
  uint32_t StartMs;
  uint32_t LengthMs;
  uint8_t Key;       // 60 is middle C
  uint8_t Velocity;  // 1..127
};

// The file's bytes: General MIDI `program` on channel 0, one tick per
// millisecond (tempo 500000 us per quarter, 500 ticks per quarter).
std::string MidiFile(const std::vector<MidiNote>& notes, uint8_t program);

}  // namespace qv

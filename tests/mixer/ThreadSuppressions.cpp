// The MIDI decoder (fluidsynth) loads its soundfont with OpenMP worker
// threads; the OpenMP runtime is not built for the thread checker, whose
// reports inside it are about that runtime's own memory.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libgomp.so.1\n"; }

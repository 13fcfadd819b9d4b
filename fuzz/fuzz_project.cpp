// Loads arbitrary bytes, in memory, as a project file: the load must succeed or give
// false with a reason, never crash, and a loaded project must be consistent.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "package/uFileIO.h"
#include "package/uQVProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  qv::TProject project;
  if (project.LoadFromBytes(input)) {
    if (project.OrigWidth != project.Background.Width() ||
        project.OrigHeight != project.Background.Height() || project.SoundCount() > 8 ||
        !project.LegacySound.empty())
      __builtin_trap();
  } else if (project.LastError().empty() || !project.Background.Empty()) {
    __builtin_trap();
  }
  // The reader alone, and a second load into the same project.
  try {
    qv::TFileLoader loader;
    loader.Load(input);
  } catch (const std::exception&) {
  }
  project.LoadFromBytes(input);
  return 0;
}

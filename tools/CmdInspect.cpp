#include <cstdio>
#include <iostream>

#include "package/ProjectInspector.h"
#include "tools/Commands.h"

namespace qvtool {

// qvtool inspect FILE: one JSON object on stdout; status 0 when the project
// loaded, 1 with a one-line reason on stderr otherwise.
int Inspect(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: qvtool inspect FILE\n");
    return 2;
  }
  const qv::Inspection r = qv::ProjectInspector::Inspect(argv[0]);
  std::cout << r.Json.dump(2) << "\n";
  if (!r.Loaded) {
    std::fprintf(stderr, "qvtool inspect: %s\n", r.Reason.c_str());
    return 1;
  }
  return 0;
}

}  // namespace qvtool

#include <cstdio>

#include "tools/Commands.h"

namespace qvtool {

int Render(int, char**) {
  std::fprintf(stderr, "qvtool: this command is not built yet\n");
  return 2;
}

}  // namespace qvtool

/*
 * Opens the path with O_NOFOLLOW, so a link at its last component makes the open fail, then wraps
 * the descriptor in a FILE.
 */
#include "platform/SafeCreate.h"

#include <fcntl.h>
#include <unistd.h>

namespace qv {

std::FILE* CreateWithoutFollowing(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  // Closes the descriptor when the wrap fails.
  if (!f) ::close(fd);
  return f;
}

}  // namespace qv

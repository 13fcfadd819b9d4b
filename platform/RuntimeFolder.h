#pragma once
// The user's private folder for runtime files (lock files, session folders).
//
// $XDG_RUNTIME_DIR is used when it names a directory of the user's own with
// no rights for group or others. Otherwise a folder "qvsaver-<uid>" under
// $TMPDIR (or /tmp) is made with mode 0700; a folder of that name that
// already exists is used only when it passes the same check, so a folder or
// link planted by someone else is never written into.
//
// On Windows the folder is the system's temporary folder (GetTempPath) and
// the checks are those of the account: a folder that is no reparse point,
// owned by the process's user, that no one else may write to.
#include <string>

#ifdef _WIN32
namespace qv {
// Windows has no user ids; owner checks there are against the process's own
// account, and the value only tells "someone else" (any other) apart.
using uid_t = unsigned;
}  // namespace qv
#else
#include <sys/types.h>
#endif

namespace qv {

// lstat-based: a real directory (not a link), owned by `owner`, with read,
// write and search rights for the owner and none for group or others.
bool IsPrivateFolder(const std::string& path, uid_t owner);

// Makes `path` with mode 0700 when it is missing, then checks it with
// IsPrivateFolder.
bool EnsurePrivateFolder(const std::string& path, uid_t owner);

// The private folder, ending in '/', or empty when none passes the checks.
// The arguments stand for $XDG_RUNTIME_DIR and $TMPDIR (null when unset).
std::string PrivateRuntimeFolder(const char* xdgRuntimeDir, const char* tmpDir, uid_t uid);
// The same from the process's environment and user.
std::string PrivateRuntimeFolder();

// The user the process runs as.
uid_t CurrentUser();

// Deletes the files in a folder already checked as private; never follows a
// link and leaves sub-folders alone. For what a killed run left behind.
void RemoveFilesIn(const std::string& folder);

// Removes an empty folder; false when it is not there, not empty or cannot
// be removed.
bool RemoveEmptyFolder(const std::string& folder);

}  // namespace qv

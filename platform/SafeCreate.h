#pragma once
// Creating a file where a link may have been planted: the link is never
// followed, so nothing is written outside the folder that was checked.
#include <cstdio>
#include <string>

namespace qv {

// Creates or empties `path` for writing ("wb"); null when it cannot, or
// when a link (on Windows any reparse point) stands in its place.
std::FILE* CreateWithoutFollowing(const std::string& path);

}  // namespace qv

#pragma once
// Setting and clearing environment variables in a test, on POSIX and on
// Windows (whose C library has no setenv).
#include <cstdlib>

namespace qv::test {

inline void SetEnv(const char* name, const char* value, bool overwrite = true) {
  if (!overwrite && std::getenv(name)) return;
#ifdef _WIN32
  _putenv_s(name, value);
#else
  ::setenv(name, value, 1);
#endif
}

inline void UnsetEnv(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");  // an empty value removes the variable
#else
  ::unsetenv(name);
#endif
}

}  // namespace qv::test

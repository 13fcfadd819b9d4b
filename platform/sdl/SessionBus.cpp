/*
 * Points libdbus at the user's session bus before SDL starts, so a missing bus makes the
 * connection fail instead of starting one; the path is escaped into a D-Bus address value.
 */
#include "platform/sdl/SessionBus.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qv {

// D-Bus address values: bytes other than [-0-9A-Za-z_/.\*] are %-escaped.
[[maybe_unused]] static std::string AddressValue(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
        c == '_' || c == '/' || c == '.' || c == '\\' || c == '*') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      // Any other byte becomes three characters, e.g. a space (0x20) gives "%20"; hex has room for
      // those three and the closing zero.
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

void PreventSessionBusLaunch() {
#ifdef _WIN32
  // No D-Bus on Windows.
#else
  const char* set = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (set && *set) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A missing or relative runtime folder gives the fixed path /nonexistent/bus instead.
  const std::string bus =
      runtime && runtime[0] == '/' ? std::string(runtime) + "/bus" : std::string("/nonexistent/bus");
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + AddressValue(bus)).c_str(), 1);
#endif
}

}  // namespace qv

#pragma once
// A saver starts no daemons. Without $DBUS_SESSION_BUS_ADDRESS, libdbus
// (used by SDL) looks for the user's bus at $XDG_RUNTIME_DIR/bus and, when
// there is none, "autolaunches" one through dbus-launch, whose bus daemon
// outlives the show. Naming the user's bus address explicitly keeps the
// first and skips the second: with no bus there, the connection just fails.
namespace qv {

// Sets $DBUS_SESSION_BUS_ADDRESS when it is unset. Call before SDL starts.
void PreventSessionBusLaunch();

}  // namespace qv

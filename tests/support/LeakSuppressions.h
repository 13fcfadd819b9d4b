#pragma once
// SDL opens a D-Bus connection when video starts and, as a library, leaves
// libdbus's global state for the application to shut down; the leak checker
// of sanitizer builds is told to ignore that one third-party allocation.
// Included by exactly one file of each window test program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

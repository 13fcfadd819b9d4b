// Xft keeps the fonts it has opened, and fontconfig its configuration, for
// the life of the process; neither is ever freed by FLTK. The leak checker
// of sanitizer builds is told to ignore those library allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// The leak checker's suppressions for this test program.
#include "support/LeakSuppressions.h"

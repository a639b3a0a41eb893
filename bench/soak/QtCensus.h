#pragma once
// Counts the QObjects alive on the main thread and the timers registered for
// them, through Qt's object hooks (the ones debugging tools use). Install
// before the application object exists so that every object is seen.
#include <cstddef>

namespace soak {

// False when this Qt offers no hooks; the counts are then -1.
bool InstallQtCensus();

long LiveObjects();
// Timers registered with the main thread's event dispatcher for the live
// objects (QTimer, single shots, QBasicTimer, startTimer).
long LiveTimers();

}  // namespace soak

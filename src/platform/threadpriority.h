#ifndef APPINSTALLER_PLATFORM_THREADPRIORITY_H
#define APPINSTALLER_PLATFORM_THREADPRIORITY_H

namespace appinstaller {
namespace platform {

// Lets the calling thread yield to the user-interface thread of its own process
// and to the user's other work: the removal spends nearly all of its time in the
// system, and on a machine whose processors are all busy it would otherwise keep
// the window waiting for a processor for tens of milliseconds at a time. It still
// gets its share whenever a processor is free. Qt's thread priorities do nothing
// for ordinary threads on Linux, where only the nice value weighs, hence this.
void lowerCurrentThreadPriority();

// The calling thread's nice value on Linux (0 is normal, higher yields more), its
// priority level on Windows (0 is normal, lower yields more).
int currentThreadPriority();

} // namespace platform
} // namespace appinstaller

#endif

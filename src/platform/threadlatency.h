#ifndef APPINSTALLER_PLATFORM_THREADLATENCY_H
#define APPINSTALLER_PLATFORM_THREADLATENCY_H

namespace appinstaller {
namespace platform {

// Asks the scheduler to serve the calling thread soon after it wakes, at no cost
// to its share of the processor: call it first thing in main(). The
// user-interface thread sleeps between events and then runs for moments; with
// the default time slice it can wait on a run queue for tens of milliseconds
// behind whatever keeps the processors busy, and the window stops answering for
// as long. On Linux it requests the shortest time slice (sched_setattr's runtime
// for normal threads, honoured since Linux 6.12 and ignored before), which lets a
// waking thread preempt a running one sooner; the weight, the nice value and the
// policy stay as they were, so the program gets no larger share than before.
// Threads started afterwards (Qt's among them) inherit the slice. Threads with a
// real-time or idle policy are left as they are. Windows already raises the
// priority of the thread whose window is in the foreground, so there is nothing
// to do there. Failure changes nothing and is not reported.
void preferShortTimeSlices();

// Gives the calling thread the system's default time slice again, as a thread
// that works without pause needs: switched every tenth of a millisecond, the
// removal ran up to a third slower beside other busy processes. Weight, nice
// value and policy stay as they are.
void useDefaultTimeSlices();

} // namespace platform
} // namespace appinstaller

#endif

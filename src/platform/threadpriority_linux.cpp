#include "threadpriority.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace appinstaller {
namespace platform {

namespace {

// Nice 5 weighs a third of nice 0 with the scheduler, Windows' "below normal".
constexpr int kNiceStep = 5;
constexpr int kLowestNice = 19;

id_t currentThreadId()
{
    return static_cast<id_t>(::syscall(SYS_gettid));
}

} // namespace

int currentThreadPriority()
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, currentThreadId());
    return errno == 0 ? nice : 0;
}

void lowerCurrentThreadPriority()
{
    // On Linux the nice value belongs to the thread, not to the whole process.
    const int nice = std::min(currentThreadPriority() + kNiceStep, kLowestNice);
    ::setpriority(PRIO_PROCESS, currentThreadId(), nice);
}

} // namespace platform
} // namespace appinstaller

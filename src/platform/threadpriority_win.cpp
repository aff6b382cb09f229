/*
 * Reads and lowers the calling thread's Win32 priority level; lowering sets below normal outright,
 * and a failed read counts as normal (0).
 */
#include "threadpriority.h"

#include <windows.h>

namespace appinstaller {
namespace platform {

int currentThreadPriority()
{
    const int priority = ::GetThreadPriority(::GetCurrentThread());
    return priority == THREAD_PRIORITY_ERROR_RETURN ? 0 : priority;
}

void lowerCurrentThreadPriority()
{
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace platform
} // namespace appinstaller

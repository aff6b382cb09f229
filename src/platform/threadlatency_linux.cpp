#include "threadlatency.h"

#include "schedattributes_linux.h"

#include <sched.h>

#include <cstdint>

namespace appinstaller {
namespace platform {

namespace {

// The shortest slice the kernel grants (0.1 ms): the thread's turns are short.
constexpr std::uint64_t kSliceNs = 100'000;

// Zero asks for the system's default.
void setTimeSlice(std::uint64_t sliceNs)
{
    // Read first, so that the policy, the nice value and the flags stay as they are.
    SchedAttributes attributes{};
    if (!readSchedAttributes(&attributes))
        return;
    if (attributes.policy != SCHED_OTHER && attributes.policy != SCHED_BATCH)
        return;
    attributes.runtime = sliceNs;
    writeSchedAttributes(attributes);
}

} // namespace

void preferShortTimeSlices()
{
    setTimeSlice(kSliceNs);
}

void useDefaultTimeSlices()
{
    setTimeSlice(0);
}

} // namespace platform
} // namespace appinstaller

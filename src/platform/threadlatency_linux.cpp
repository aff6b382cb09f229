#include "threadlatency.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace appinstaller {
namespace platform {

namespace {

// The kernel's struct sched_attr in its first version, which every kernel with
// the call accepts (the C library's headers declare it with a conflicting
// struct sched_param, so it is spelt out here).
struct SchedAttributes
{
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
};
static_assert(sizeof(SchedAttributes) == 48, "the kernel's first sched_attr");

// The shortest slice the kernel grants (0.1 ms): the thread's turns are short.
constexpr std::uint64_t kSliceNs = 100'000;

// Zero asks for the system's default.
void setTimeSlice(std::uint64_t sliceNs)
{
    // Read first, so that the policy, the nice value and the flags stay as they are.
    SchedAttributes attributes{};
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0)
        return;
    if (attributes.policy != SCHED_OTHER && attributes.policy != SCHED_BATCH)
        return;
    attributes.size = sizeof attributes;
    attributes.runtime = sliceNs;
    syscall(SYS_sched_setattr, 0, &attributes, 0);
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

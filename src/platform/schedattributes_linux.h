#ifndef APPINSTALLER_PLATFORM_SCHEDATTRIBUTES_LINUX_H
#define APPINSTALLER_PLATFORM_SCHEDATTRIBUTES_LINUX_H

// Linux only: the scheduler attributes of the calling thread, through the system
// calls the C library does not wrap.

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace appinstaller {
namespace platform {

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

inline bool readSchedAttributes(SchedAttributes *attributes)
{
    *attributes = SchedAttributes{};
    return syscall(SYS_sched_getattr, 0, attributes, sizeof *attributes, 0) == 0;
}

inline bool writeSchedAttributes(SchedAttributes attributes)
{
    attributes.size = sizeof attributes;
    return syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}

} // namespace platform
} // namespace appinstaller

#endif

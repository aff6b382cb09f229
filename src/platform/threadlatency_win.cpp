#include "threadlatency.h"

namespace appinstaller {
namespace platform {

void preferShortTimeSlices()
{
    // Windows boosts the thread of the foreground window by itself.
}

void useDefaultTimeSlices()
{
    // Nothing was changed.
}

} // namespace platform
} // namespace appinstaller

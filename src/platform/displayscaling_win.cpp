#include "displayscaling.h"

namespace appinstaller {
namespace platform {

void prepareDisplayScaling()
{
    // Qt takes each monitor's scaling from Windows, exactly as the user chose it.
}

} // namespace platform
} // namespace appinstaller

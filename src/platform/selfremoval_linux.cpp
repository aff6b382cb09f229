/*
 * Does nothing here; finishRemovalAfterExit reports success for whatever trees it is given.
 */
#include "selfremoval.h"

namespace appinstaller {
namespace platform {

void releaseWorkingDirectory()
{
}

void prepareRemovalFinisher()
{
}

bool finishRemovalAfterExit(const QStringList &trees)
{
    Q_UNUSED(trees)
    return true;
}

} // namespace platform
} // namespace appinstaller

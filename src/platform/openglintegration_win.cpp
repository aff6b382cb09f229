#include "openglintegration.h"

namespace appinstaller {
namespace platform {

void leaveOpenGlUnloaded()
{
    // Qt's Windows integration creates an OpenGL context only for a window that asks for one.
}

} // namespace platform
} // namespace appinstaller

/*
 * Sets Qt's X11 GL integration to none, unless the environment already names one, so no OpenGL
 * driver loads.
 */
#include "openglintegration.h"

#include <QByteArray>
#include <QtGlobal>

namespace appinstaller {
namespace platform {

void leaveOpenGlUnloaded()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("none"));
}

} // namespace platform
} // namespace appinstaller

#ifndef APPINSTALLER_PLATFORM_OPENGLINTEGRATION_H
#define APPINSTALLER_PLATFORM_OPENGLINTEGRATION_H

namespace appinstaller {
namespace platform {

// Keeps Qt from loading OpenGL for windows that never use it: call it before the
// application object exists. The program paints with Qt's raster engine only, yet
// on X11 Qt's first window loads the GLX integration and with it the system's
// OpenGL driver (Mesa's software renderer and LLVM where there is no GPU): half
// of the time to the first window and some 50 MB of memory, for nothing drawn.
// A choice the user made in QT_XCB_GL_INTEGRATION stands. Windows loads OpenGL
// only for windows that ask for it, so there is nothing to do there.
void leaveOpenGlUnloaded();

} // namespace platform
} // namespace appinstaller

#endif

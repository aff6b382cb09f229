#ifndef APPINSTALLER_PLATFORM_DISPLAYSCALING_H
#define APPINSTALLER_PLATFORM_DISPLAYSCALING_H

namespace appinstaller {
namespace platform {

// Tells Qt, before the application object exists, the display scaling that the
// system asks for where Qt cannot read it exactly itself. Windows hands every
// window the user's scaling (125, 150, 200 per cent) as an exact logical DPI, so
// there is nothing to add. An X server without an Xft.dpi setting only tells its
// physical size, rounded to whole millimetres (a 192-DPI screen reads as 191.8),
// which would scale by a crooked 1.998; there the DPI is taken from the screen and
// snapped to the nearest quarter step of 96 (100, 125, 150 ... per cent). Settings
// the user made in the environment (QT_FONT_DPI, QT_SCREEN_SCALE_FACTORS) win.
void prepareDisplayScaling();

} // namespace platform
} // namespace appinstaller

#endif

#include "displayscaling.h"

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace appinstaller {
namespace platform {

namespace {

constexpr double kBaseDpi = 96.0;
// 25 per cent of the base: the steps in which desktops offer scaling.
constexpr double kDpiStep = kBaseDpi / 4;

struct ConnectionCloser {
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

// Whether the X resources name a DPI: desktops that scale set Xft.dpi, and Qt
// reads it exactly.
bool resourcesNameDpi(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1U << 20);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return false;
    const QByteArray resources(static_cast<const char *>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
    return resources.startsWith("Xft.dpi:") || resources.contains("\nXft.dpi:");
}

} // namespace

void prepareDisplayScaling()
{
    if (qEnvironmentVariableIsSet("QT_FONT_DPI") || qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
        return;
    // Only the X11 platform reads the screen; any other (offscreen in tests) is left alone.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return;

    // Where the screen cannot be read, Qt would scale by its own unrounded estimate
    // (1.04 on a 100-DPI screen), which shifts every pixel; 100 per cent is the
    // sound default.
    double dpi = kBaseDpi;
    const auto applyDpi = [&dpi] {
        const double snapped = qMax(kBaseDpi, std::round(dpi / kDpiStep) * kDpiStep);
        qputenv("QT_FONT_DPI", QByteArray::number(qRound(snapped)));
    };

    // Held until the process ends: an X server started without -noreset (as Xvfb
    // usually is) starts over when its last client leaves, and Qt, connecting right
    // after, would find no server to talk to.
    int screenNumber = 0;
    static const Connection connection(xcb_connect(nullptr, &screenNumber));
    if (!connection || xcb_connection_has_error(connection.get()) != 0) {
        applyDpi();
        return;
    }

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int index = 0; index < screenNumber && screens.rem > 0; ++index)
        xcb_screen_next(&screens);
    if (screens.rem > 0) {
        const xcb_screen_t *screen = screens.data;
        if (resourcesNameDpi(connection.get(), screen->root))
            return;
        if (screen->width_in_millimeters > 0)
            dpi = screen->width_in_pixels * 25.4 / screen->width_in_millimeters;
    }
    applyDpi();
}

} // namespace platform
} // namespace appinstaller

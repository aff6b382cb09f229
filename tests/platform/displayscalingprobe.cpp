// Runs the start-up's display-scaling preparation on the X server named by DISPLAY
// and prints the DPI it chose for Qt, or "unset" when it left the choice to Qt.

#include "platform/displayscaling.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

int main()
{
    appinstaller::platform::prepareDisplayScaling();
    const QByteArray dpi = qgetenv("QT_FONT_DPI");
    std::printf("%s\n", dpi.isEmpty() ? "unset" : dpi.constData());
    return 0;
}

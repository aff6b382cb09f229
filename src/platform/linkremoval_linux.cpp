/*
 * Link handling for a platform where Qt's recursive removal never follows links, so only symbolic
 * links count.
 */
#include "linkremoval.h"

#include <QFileInfo>

namespace appinstaller {
namespace platform {

bool removeLinksBelow(const QString &)
{
    // Nothing below directory needs removing first.
    return true;
}

bool isLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

} // namespace platform
} // namespace appinstaller

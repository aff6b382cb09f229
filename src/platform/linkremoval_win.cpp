/*
 * Treats every reparse point, junctions included, as a link, and hands the removal of those below
 * a folder to removeReparsePointsBelow.
 */
#include "linkremoval.h"

#include "platform/reparsepoints.h"

#include <QDir>

#include <windows.h>

#include <string>

namespace appinstaller {
namespace platform {

bool removeLinksBelow(const QString &directory)
{
    const std::wstring path = directory.toStdWString();
    return removeReparsePointsBelow(path.c_str());
}

bool isLink(const QString &path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(native.c_str());
    // A path whose attributes cannot be read counts as no link; any reparse point, whatever its
    // kind, counts as one.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

} // namespace platform
} // namespace appinstaller

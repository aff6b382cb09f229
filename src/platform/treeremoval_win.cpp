/*
 * Hands the removal to removeTreeByHandles with native separators and kMaxTreeDepth, then turns
 * each remaining path back into the user's form with "/" separators. The link and existence tests
 * read the entry's own attributes, so any reparse point counts as a link and a dangling one still
 * exists.
 */
#include "treeremoval.h"

#include "platform/nativetreeremoval.h"

#include <QDir>

#include <windows.h>

#include <string>

namespace appinstaller {
namespace platform {

namespace {

// The walk names what stays in the "\\?\" form; the report names it as the user
// would type it.
QString userPath(const std::wstring &path)
{
    QString user = QString::fromStdWString(path);
    // "\\?\UNC\server\share\x" becomes "\\server\share\x" by replacing its first eight characters,
    // "\\?\C:\A" loses its first four to "C:\A", and the native separators then turn into "/",
    // giving "//server/share/x" and "C:/A".
    if (user.startsWith(QLatin1String("\\\\?\\UNC\\")))
        user.replace(0, 8, QStringLiteral("\\\\"));
    else if (user.startsWith(QLatin1String("\\\\?\\")))
        user.remove(0, 4);
    return QDir::fromNativeSeparators(user);
}

} // namespace

QStringList removeTree(const QString &directory, const QString &lastName)
{
    const std::wstring path = QDir::toNativeSeparators(directory).toStdWString();
    const std::wstring last = lastName.toStdWString();
    QStringList left;
    for (const std::wstring &entry : removeTreeByHandles(path.c_str(), kMaxTreeDepth, last.c_str()))
        left.append(userPath(entry));
    return left;
}

bool isLink(const QString &path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(native.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool entryExists(const QString &path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    return GetFileAttributesW(native.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace platform
} // namespace appinstaller

#include "platform/removalrights.h"

#include "platform/registrykey.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace appinstaller {
namespace platform {

namespace {

bool mayChangeEntriesOf(const QString &directory)
{
    return access(QFile::encodeName(directory).constData(), W_OK | X_OK) == 0;
}

} // namespace

bool canDeleteRegistryKey(const std::string &keyPath)
{
    // The key goes with its file, which takes the right to remove entries from the
    // folder holding it; a file that may not be written stands for a key whose
    // access rights forbid changing it, which the registry key leaves whole.
    const QString file = standInKeyFile(QString::fromStdString(keyPath));
    if (file.isEmpty())
        return true;
    const QByteArray name = QFile::encodeName(file);
    struct stat entry {};
    if (lstat(name.constData(), &entry) != 0)
        return true;
    return access(name.constData(), W_OK) == 0 && mayChangeEntriesOf(QFileInfo(file).absolutePath());
}

bool canDeleteDirectory(const std::string &utf8Path)
{
    QString path = QDir::fromNativeSeparators(QString::fromStdString(utf8Path));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!QDir::isAbsolutePath(path))
        return true;
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (lstat(name.constData(), &entry) != 0)
        return true;
    // Anything but a folder or a link the removal refuses on its own, as it does the
    // root, which has no parent.
    const bool link = S_ISLNK(entry.st_mode);
    const int separator = path.lastIndexOf(QLatin1Char('/'));
    if ((!link && !S_ISDIR(entry.st_mode)) || separator < 0 || path.size() == 1)
        return true;
    const QString parent = separator == 0 ? QStringLiteral("/") : path.left(separator);
    if (!mayChangeEntriesOf(parent))
        return false;
    // A link goes as a link; what it leads to is never emptied.
    return link || mayChangeEntriesOf(path);
}

bool isElevated()
{
    return false;
}

ElevatedRun runElevated(const std::string &, int *)
{
    return ElevatedRun::Unavailable;
}

} // namespace platform
} // namespace appinstaller

#include "removalguard.h"

#include "platform/treeremoval.h"
#include "platform/registrykey.h"
#include "platform/systemfolders.h"
#include "product/setupconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPair>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringList>

#include <algorithm>

namespace appinstaller {

const char kSetupDescriptionName[] = "AppConfig.xml";

namespace {

// Every kind of place QStandardPaths knows about.
const QStandardPaths::StandardLocation kStandardLocations[] = {
    QStandardPaths::DesktopLocation,      QStandardPaths::DocumentsLocation,
    QStandardPaths::FontsLocation,        QStandardPaths::ApplicationsLocation,
    QStandardPaths::MusicLocation,        QStandardPaths::MoviesLocation,
    QStandardPaths::PicturesLocation,     QStandardPaths::TempLocation,
    QStandardPaths::HomeLocation,         QStandardPaths::AppLocalDataLocation,
    QStandardPaths::CacheLocation,        QStandardPaths::GenericDataLocation,
    QStandardPaths::RuntimeLocation,      QStandardPaths::ConfigLocation,
    QStandardPaths::DownloadLocation,     QStandardPaths::GenericCacheLocation,
    QStandardPaths::GenericConfigLocation, QStandardPaths::AppDataLocation,
    QStandardPaths::AppConfigLocation,
};

bool samePath(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when path lies strictly inside directory; both are clean and absolute.
bool isInside(const QString &path, const QString &directory)
{
    const QString prefix = directory.endsWith(QLatin1Char('/')) ? directory
                                                                : directory + QLatin1Char('/');
    return path.size() > prefix.size() && path.startsWith(prefix, Qt::CaseInsensitive);
}

// Adds a protected place both as written and as the file system resolves it, so
// that neither a link to it nor a link it is itself can slip past.
void addProtected(QStringList &places, const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return;
    places.append(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (!resolved.isEmpty())
        places.append(resolved);
}

QStringList protectedPlaces()
{
    QStringList places;
    addProtected(places, QDir::homePath());
    addProtected(places, platform::publicDesktopPath());
    addProtected(places, platform::standInRoot());
    for (const QString &path : platform::systemDirectories())
        addProtected(places, path);

    // On Windows the search lists also hold the application's own directory and
    // folders below it. The uninstaller usually runs from inside the product's
    // directory, so those entries would forbid the very removal it exists for;
    // they are no user data and are left out.
    const QString applicationDir = QDir::cleanPath(QCoreApplication::applicationDirPath());
    for (const QStandardPaths::StandardLocation type : kStandardLocations) {
        addProtected(places, QStandardPaths::writableLocation(type));
        for (const QString &path : QStandardPaths::standardLocations(type)) {
            const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
            if (!applicationDir.isEmpty()
                && (samePath(clean, applicationDir) || isInside(clean, applicationDir)))
                continue;
            addProtected(places, path);
        }
    }
    return places;
}

bool isVolumeRoot(const QString &directory)
{
    if (QDir(directory).isRoot())
        return true;
    const QStorageInfo volume(directory);
    return volume.isValid() && samePath(QDir::cleanPath(volume.rootPath()), directory);
}

// The resolved path of an existing directory, or an empty string.
QString existingDirectory(const QString &path)
{
    const QString written = QDir::fromNativeSeparators(path);
    if (written.isEmpty() || !QDir::isAbsolutePath(written))
        return QString();
    const QFileInfo target(QFileInfo(written).canonicalFilePath());
    return target.isDir() ? target.filePath() : QString();
}

bool isAtOrInside(const QString &path, const QString &directory)
{
    return samePath(path, directory) || isInside(path, directory);
}

// What a bounded look below a directory found of the product and of others.
struct Survey
{
    // The directories holding a setup description with the product's GUID.
    QStringList ownDescriptionDirs;
    // A setup description of another product, or one that cannot be told apart.
    bool foreign = false;
    // The look stopped before it had seen all it means to see.
    bool gaveUp = false;
    // The directory holds nothing at all.
    bool empty = false;
};

bool isOwnDescription(const QString &file, const QString &guid)
{
    const QFileInfo entry(file);
    if (entry.isSymLink() || platform::isLink(file) || !entry.isFile() || guid.isEmpty())
        return false;
    const QString found = QString::fromStdString(SetupConfig::fromFile(file).guid());
    return found.compare(guid, Qt::CaseInsensitive) == 0;
}

// Breadth first, so that a huge tree costs at most the budget and what lies near
// the top, where other programs' folders would be, is seen first.
Survey survey(const QString &top, const QString &guid)
{
    Survey result;
    int entries = 0;
    int descriptions = 0;
    QList<QPair<QString, int>> pending{{top, 0}};
    for (int index = 0; index < pending.size(); ++index) {
        const QString directory = pending.at(index).first;
        const int depth = pending.at(index).second;
        const QFileInfo directoryInfo(directory);
        if (!directoryInfo.isReadable() || !directoryInfo.isExecutable()) {
            result.gaveUp = true;
            return result;
        }
        const QString description = directory + QLatin1Char('/') + QLatin1String(kSetupDescriptionName);
        const QFileInfo descriptionInfo(description);
        if (descriptionInfo.exists() || descriptionInfo.isSymLink()) {
            if (++descriptions > kSurveyDescriptions) {
                result.gaveUp = true;
                return result;
            }
            if (isOwnDescription(description, guid))
                result.ownDescriptionDirs.append(directory);
            else
                result.foreign = true;
        }
        if (depth == kSurveyDepth)
            continue;
        QDirIterator children(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        bool holdsAnything = false;
        while (children.hasNext()) {
            const QString path = children.next();
            holdsAnything = true;
            if (++entries > kSurveyEntries) {
                result.gaveUp = true;
                return result;
            }
            const QFileInfo child = children.fileInfo();
            if (child.isDir() && !child.isSymLink() && !platform::isLink(path))
                pending.append({path, depth + 1});
        }
        if (index == 0)
            result.empty = !holdsAnything;
    }
    return result;
}

bool isNamedAfterProduct(const QString &directory, const ProductEvidence &evidence)
{
    return isSafeProductName(evidence.name) && samePath(QFileInfo(directory).fileName(), evidence.name);
}

} // namespace

bool isRemovableDirectory(const QString &path)
{
#ifdef UNINSTALL_BREAK_GUARD_FOR_CONTAINMENT_CHECK
    // Deliberately broken, never in a real build: tests/contain/check-containment.sh
    // builds with this to prove that the tests running the real removal are contained
    // when the guard lets everything through.
    Q_UNUSED(path)
    return true;
#endif
    const QString written = QDir::fromNativeSeparators(path);
    if (written.isEmpty() || !QDir::isAbsolutePath(written))
        return false;

    const QFileInfo target(QFileInfo(written).canonicalFilePath());
    if (target.filePath().isEmpty() || !target.isDir())
        return false;

    const QString directory = target.filePath();
    if (isVolumeRoot(directory))
        return false;
    // The registry stand-in holds every product's keys: nothing at or below it is
    // any one product's to remove. (There is no stand-in on Windows.)
    const QString standIn = platform::standInRoot();
    if (!standIn.isEmpty()) {
        const QString registry = standIn + QStringLiteral("/registry");
        const QString canonical = QFileInfo(registry).canonicalFilePath();
        const QString stored = canonical.isEmpty() ? QDir::cleanPath(registry) : canonical;
        if (samePath(directory, stored) || isInside(directory, stored))
            return false;
    }
    const QStringList places = protectedPlaces();
    return std::none_of(places.cbegin(), places.cend(), [&directory](const QString &place) {
        return samePath(directory, place) || isInside(place, directory);
    });
}

bool isProductDirectory(const QString &directory, const ProductEvidence &evidence)
{
#ifdef UNINSTALL_BREAK_GUARD_FOR_CONTAINMENT_CHECK
    // A deliberate fault, compiled only into the build of the containment check, to
    // show that a guard that allows everything is caught by the test sandbox.
    return true;
#endif
    if (!isRemovableDirectory(directory))
        return false;
    const QString resolved = existingDirectory(directory);
    if (resolved.isEmpty() || !isNamedAfterProduct(resolved, evidence))
        return false;
    const QString parent = existingDirectory(evidence.installParent);
    if (!parent.isEmpty() && samePath(resolved, parent))
        return false;

    if (!evidence.otherLocationsComplete)
        return false;
    for (const QString &location : evidence.otherLocations) {
        const QString other = existingDirectory(location);
        if (!other.isEmpty() && isAtOrInside(other, resolved))
            return false;
    }
    const Survey found = survey(resolved, evidence.guid);
    if (found.foreign || found.gaveUp)
        return false;

    const QString uninstaller = existingDirectory(evidence.uninstallerDir);
    const bool holdsUninstaller = !uninstaller.isEmpty() && isAtOrInside(uninstaller, resolved);
    return holdsUninstaller || !found.ownDescriptionDirs.isEmpty() || found.empty;
}

QStringList productDirectoriesWithin(const QString &location, const ProductEvidence &evidence)
{
#ifdef UNINSTALL_BREAK_GUARD_FOR_CONTAINMENT_CHECK
    // A deliberate fault, compiled only into the build of the containment check, to
    // show that a guard that allows everything is caught by the test sandbox.
    return QStringList{location};
#endif
    const QString resolved = existingDirectory(location);
    if (resolved.isEmpty())
        return QStringList();
    QStringList anchors = survey(resolved, evidence.guid).ownDescriptionDirs;
    const QString uninstaller = existingDirectory(evidence.uninstallerDir);
    if (!uninstaller.isEmpty())
        anchors.prepend(uninstaller);

    QStringList parts;
    for (const QString &anchor : qAsConst(anchors)) {
        if (!isInside(anchor, resolved))
            continue;
        const QStringList steps = QDir(resolved).relativeFilePath(anchor).split(QLatin1Char('/'));
        QString candidate = resolved;
        for (const QString &step : steps) {
            candidate += QLatin1Char('/') + step;
            if (!isNamedAfterProduct(candidate, evidence))
                continue;
            if (!parts.contains(candidate, Qt::CaseInsensitive) && isProductDirectory(candidate, evidence))
                parts.append(candidate);
            break;
        }
    }
    return parts;
}

bool isSafeProductName(const QString &name)
{
#ifdef UNINSTALL_BREAK_GUARD_FOR_CONTAINMENT_CHECK
    // Deliberately broken, never in a real build: tests/contain/check-containment.sh
    // builds with this to prove that the tests running the real removal are contained
    // when the guard lets everything through.
    Q_UNUSED(name)
    return true;
#endif
    if (name.isEmpty() || name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    static const QString forbidden = QStringLiteral("/\\<>:\"|?*");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            return false;
    }
    return true;
}

} // namespace appinstaller

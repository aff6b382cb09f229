#include "installprocessmgr.h"

#include "platform/heldfiles.h"
#include "platform/selfremoval.h"
#include "platform/systemfolders.h"
#include "platform/treeremoval.h"
#include "product/setupconfig.h"
#include "product/uninstallregistry.h"
#include "removalguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <string>
#include <vector>

namespace appinstaller {

namespace {

using Kind = UninstallReport::Kind;

QString englishName()
{
    return QString::fromUtf8(SetupConfig::instance()->softwareNameEN().c_str());
}

QString chineseName()
{
    return SetupConfig::instance()->softwareNameCHText();
}

// Something is there when the path names an entry, a dangling link included. The
// file system is asked, not Qt, which on Windows takes a shortcut for what it leads
// to and calls every path that ends in ".lnk" a link, a shortcut that is gone as well.
bool isPresent(const QString &path)
{
    return platform::entryExists(path);
}

// What tells the product's own directory from a folder that merely holds it.
ProductEvidence productEvidence()
{
    const SetupConfig *setup = SetupConfig::instance();
    ProductEvidence evidence;
    evidence.guid = QString::fromStdString(setup->guid());
    evidence.name = englishName();
    const QString installPath = QString::fromStdString(setup->installPath());
    if (installPath.endsWith(evidence.name))
        evidence.installParent = installPath.left(installPath.size() - evidence.name.size());
    evidence.uninstallerDir = QCoreApplication::applicationDirPath();
    const std::vector<std::string> others =
        UninstallRegistry::instance()->otherInstallLocations(setup->guid(), &evidence.otherLocationsComplete);
    for (const std::string &location : others)
        evidence.otherLocations.append(QString::fromStdString(location));
    return evidence;
}

// Removes a tree the guards have found to be the product's own, in one walk that
// never follows a link. Its setup descriptions go last in each folder, so that a
// run cut short still leaves the next one the evidence of whose the tree is.
void removeProductTree(const QString &tree, UninstallReport &report)
{
    platform::removeTree(tree, QString::fromLatin1(kSetupDescriptionName));
    // The running uninstaller's own files may be among what stays: on some systems
    // they are locked until it ends, and it usually runs from inside the product.
    if (isPresent(tree))
        report.addRemainingTree(Kind::InstallDirectory, tree, platform::filesHeldByThisProcess());
}

// Refusals are reported when the path leads anywhere at all (an empty or relative
// path counts: it names no place the user could check).
void refuse(const QString &path, Kind kind, UninstallReport &report)
{
    const QString named = QDir::fromNativeSeparators(path);
    if (!QDir::isAbsolutePath(named) || isPresent(named))
        report.addRefused(kind, path);
}

QString withoutTrailingSeparators(const QString &path)
{
    QString named = QDir::fromNativeSeparators(path);
    while (named.size() > 1 && named.endsWith(QLatin1Char('/')))
        named.chop(1);
    return named;
}

// What becomes of the install location. It goes whole only when it is the
// product's own (see isProductDirectory()). When it is not, but folders inside it
// are (the location names the folder that holds the product), those go and the
// rest stays; either way what stays is reported for the user to check. When the
// path named is itself a symbolic link, only the link goes, and only when it leads
// to the product's own directory: a link is the most that was put in that place.
struct InstallDirectoryPlan
{
    // A link to the product's own directory, removed as the link.
    QString link;
    // Trees removed whole, by their real paths.
    QStringList trees;
    // The location itself stays, and is reported.
    bool refused = false;
};

InstallDirectoryPlan planInstallDirectory(const QString &path)
{
    InstallDirectoryPlan plan;
    if (!isRemovableDirectory(path)) {
        plan.refused = true;
        return plan;
    }
    const QString named = withoutTrailingSeparators(path);
    const ProductEvidence evidence = productEvidence();
    const QFileInfo entry(named);
    if (entry.isSymLink()) {
        if (isProductDirectory(named, evidence))
            plan.link = named;
        else
            plan.refused = true;
        return plan;
    }
    const QString tree = entry.canonicalFilePath();
    if (isProductDirectory(tree, evidence)) {
        plan.trees.append(tree);
        return plan;
    }
    plan.trees = productDirectoriesWithin(tree, evidence);
    plan.refused = true;
    return plan;
}

QString recordedInstallLocation()
{
    return QString::fromUtf8(UninstallRegistry::instance()->installLocation().c_str());
}

void removeInstallDirectory(const QString &path, UninstallReport &report)
{
    const InstallDirectoryPlan plan = planInstallDirectory(path);
    if (!plan.link.isEmpty()) {
        QFile::remove(plan.link);
        if (isPresent(plan.link))
            report.addNotRemoved(Kind::InstallDirectory, plan.link);
    }
    for (const QString &tree : plan.trees)
        removeProductTree(tree, report);
    if (plan.refused)
        refuse(path, Kind::InstallDirectory, report);
}

// Removes a directory tree the removal guard allows; anything else stays as it
// is, and is reported as refused. When the path named is itself a symbolic link,
// only the link goes: the guard has vouched for its target, but a link is the most
// that was put in that place, and what it leads to may be shared with other
// things. Links inside the tree are removed as links, never followed, even when one
// takes the place of a folder during the walk.
void removeDirectory(const QString &path, Kind kind, UninstallReport &report)
{
    if (!isRemovableDirectory(path)) {
        refuse(path, kind, report);
        return;
    }
    const QString named = withoutTrailingSeparators(path);
    const QFileInfo entry(named);
    if (entry.isSymLink()) {
        QFile::remove(named);
        if (isPresent(named))
            report.addNotRemoved(kind, named);
        return;
    }
    const QString tree = entry.canonicalFilePath();
    platform::removeTree(tree);
    if (isPresent(tree))
        report.addRemainingTree(kind, tree, platform::filesHeldByThisProcess());
}

// folder ends in a separator; an empty folder means the location is unknown.
void removeShortcut(const QString &folder, const QString &name, UninstallReport &report)
{
    if (folder.isEmpty() || !isSafeProductName(name))
        return;
    const QString path = folder + name + QStringLiteral(".lnk");
    QFile::remove(path);
    if (isPresent(path))
        report.addNotRemoved(Kind::Shortcut, path);
}

void removeStartMenuFolder(const QString &programs, const QString &name, UninstallReport &report)
{
    if (programs.isEmpty() || !isSafeProductName(name))
        return;
    removeDirectory(programs + QLatin1Char('/') + name, Kind::StartMenuFolder, report);
}

} // namespace

InstallProcessMgr::InstallProcessMgr() = default;

InstallProcessMgr::~InstallProcessMgr() = default;

void InstallProcessMgr::uninstall()
{
    UninstallReport outcome;
    emit signalProcess(0, QObject::tr("BeganToUnloadWkJrSaJaAq"));
    platform::prepareRemovalFinisher();

    // An empty location would make a QDir of the working directory; the guard
    // refuses it along with every other path that is not the product's own.
    removeInstallDirectory(recordedInstallLocation(), outcome);
    emit signalProcess(30, QObject::tr("DeleteShortcutULXVgdVTs"));

    removeShortcuts(outcome);
    emit signalProcess(60, QObject::tr("ClearTheRegistryeuyqTkYHjj"));

    const UninstallRegistry *registry = UninstallRegistry::instance();
    registry->clearUninstallKey();
    if (registry->isInstalled()) {
        const std::string key = registry->keyPath(SetupConfig::instance()->guid());
        outcome.addNotRemoved(Kind::RegistryKey, QString::fromStdString(key));
    }

    // The trees that keep only this program's own files are handed on now, before
    // the outcome is told: the finisher waits for the program to end, and when it
    // cannot be started the trees are what remains.
    const QStringList unfinished = outcome.treesToFinishAfterExit();
    if (!unfinished.isEmpty() && !platform::finishRemovalAfterExit(unfinished))
        outcome.keepTreesToFinish();

    m_report = outcome;
    emit signalProcess(100, outcome.isComplete() ? QObject::tr("Uninstalled")
                                                 : QObject::tr("UninstallIncompleteHvRqYwNd"));
}

QStringList InstallProcessMgr::directoriesToRemove() const
{
    const InstallDirectoryPlan plan = planInstallDirectory(recordedInstallLocation());
    return plan.link.isEmpty() ? plan.trees : QStringList{plan.link};
}

UninstallReport InstallProcessMgr::report() const
{
    return m_report;
}

// A name that could reach outside its folder, or name the folder itself, skips
// its steps; the other name's steps still run.
void InstallProcessMgr::removeShortcuts(UninstallReport &outcome)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString userDesktop =
        desktop.isEmpty() ? QString() : QDir::toNativeSeparators(desktop + QLatin1Char('/'));
    const QString publicDesktop = platform::publicDesktopPath();
    const QString programs = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);

    removeShortcut(userDesktop, englishName(), outcome);
    removeShortcut(userDesktop, chineseName(), outcome);
    removeShortcut(publicDesktop, englishName(), outcome);
    removeShortcut(publicDesktop, chineseName(), outcome);
    removeStartMenuFolder(programs, englishName(), outcome);
    removeStartMenuFolder(programs, chineseName(), outcome);
}

} // namespace appinstaller

/*
 * Runs InstallProcessMgr::uninstall() against a sandbox laid out by productfixture. init()
 * installs the product tree, the surrounding user files and the Uninstall key, and moves the
 * working directory into <root>/work. Each test may change that layout, snapshots the whole
 * sandbox, runs the private uninstall() helper, then compares the new listing with the snapshot
 * minus exactly what should have gone. describe() turns the manager's report into plain lines, so
 * leftovers compare as string lists. initTestCase() writes the setup description before
 * SetupConfig first reads it, and cleanup() wipes the sandbox and rebuilds the directories the
 * next test needs.
 */
#include "uninstall/installprocessmgr.h"

#include "platform/registrykey.h"
#include "product/setupconfig.h"
#include "product/uninstallregistry.h"
#include "productfixture.h"
#include "progressrecorder.h"
#include "testsandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtTest>

#include <unistd.h>

using appinstaller::InstallProcessMgr;
using appinstaller::UninstallRegistry;
using appinstaller::UninstallReport;
using namespace productfixture;

namespace {

// Paths inside the sandbox become relative, so expected lines do not depend on where the sandbox
// lives; root()+"/home/x" gives "home/x". Anything else, including root() itself, an empty string
// or "Viewer", comes back unchanged.
QString relative(const QString &path)
{
    return path.startsWith(root() + QLatin1Char('/')) ? QDir(root()).relativeFilePath(path) : path;
}

QString kindName(UninstallReport::Kind kind)
{
    switch (kind) {
    case UninstallReport::Kind::InstallDirectory:
        return QStringLiteral("directory");
    case UninstallReport::Kind::Shortcut:
        return QStringLiteral("shortcut");
    case UninstallReport::Kind::StartMenuFolder:
        return QStringLiteral("menu");
    case UninstallReport::Kind::RegistryKey:
        return QStringLiteral("key");
    }
    // Reached only for a value outside the four enumerators, giving an empty kind word.
    return QString();
}

// One line per leftover, "<kind> <refused|remains> <location>", paths relative to
// the sandbox, each followed by its entries ("  <path>") and unlisted count ("  +N").
QStringList describe(const UninstallReport &report)
{
    QStringList lines;
    const QList<UninstallReport::Leftover> leftovers = report.leftovers();
    for (const UninstallReport::Leftover &leftover : leftovers) {
        // Any reason other than RefusedAsUnsafe prints as "remains".
        const bool refused = leftover.reason == UninstallReport::Reason::RefusedAsUnsafe;
        lines.append(kindName(leftover.kind) + (refused ? QStringLiteral(" refused ") : QStringLiteral(" remains "))
                     + relative(leftover.location));
        for (const QString &entry : leftover.entries)
            lines.append(QStringLiteral("  ") + relative(entry));
        // Zero adds no line; with 31 entries left and 20 listed, the line reads "  +11".
        if (leftover.unlistedEntries > 0)
            lines.append(QStringLiteral("  +%1").arg(leftover.unlistedEntries));
    }
    return lines;
}

QString keyPath()
{
    // The registry path as the engine spells it; "key remains" lines name this, not a file in the
    // sandbox.
    return QString::fromStdString(UninstallRegistry::instance()->keyPath(guid().toStdString()));
}

QString lnk(const QString &folder, const QString &name)
{
    // lnk(desktop(), "Viewer") gives "<desktop>/Viewer.lnk".
    return folder + QLatin1Char('/') + name + QStringLiteral(".lnk");
}

} // namespace

// The procedure run directly on the test's thread, in a sandbox holding the
// product and everything around it. Every test compares a listing of the whole
// sandbox before and after, so anything touched that is not the product shows.
class TestInstallProcessMgr : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void removesTheProduct_data();
    void removesTheProduct();
    void shortcuts_data();
    void shortcuts();
    void startMenuFolderThatIsALink_data();
    void startMenuFolderThatIsALink();
    void refusedLocationRemovesNothing_data();
    void refusedLocationRemovesNothing();
    void missingLocationLeavesNothing();
    void locationThatIsALinkLosesOnlyTheLink();
    void linksInsideTheProductAreNotFollowed();
    void whatCouldNotBeRemovedIsReported_data();
    void whatCouldNotBeRemovedIsReported();
    void onlyTheProductsOwnGoes_data();
    void onlyTheProductsOwnGoes();

private:
    // Runs the procedure and checks the reports: all four, in order, the last one
    // telling whether anything remains. Keeps what the run left in m_report.
    void uninstall();
    // The directory that was current before the tests; cleanup() returns to it before deleting
    // <root>/work, which init() makes current.
    QString m_workingDir;
    // Holds the report of the latest uninstall(), which tests read after the call.
    UninstallReport m_report;
};

void TestInstallProcessMgr::initTestCase()
{
    // Has to come before anything reads SetupConfig; the two comparisons then show the singleton
    // holds these names.
    QVERIFY(writeSetupDescription(guid(), nameEN(), nameCH()));
    QCOMPARE(QString::fromStdString(appinstaller::SetupConfig::instance()->softwareNameEN()), nameEN());
    // The Chinese name is decoded with the local 8-bit encoding, so this passes only if that
    // decoding of what SetupConfig holds gives nameCH().
    QCOMPARE(QString::fromLocal8Bit(appinstaller::SetupConfig::instance()->softwareNameCH().c_str()),
             nameCH());
    m_workingDir = QDir::currentPath();
}

void TestInstallProcessMgr::init()
{
    QVERIFY(installTree(installDir()));
    QVERIFY(createSurroundings());
    // Registered at installDir(); rows that need another location overwrite this key.
    QVERIFY(registerProduct(guid(), installDir()));
    // <root>/work holds a folder named "Viewer", so resolving an empty or relative location
    // against the working directory would reach a real folder and change the listing.
    QVERIFY(QDir::setCurrent(root() + QStringLiteral("/work")));
}

// Each test starts from a sandbox with no trace of an earlier one.
void TestInstallProcessMgr::cleanup()
{
    // First, because the current directory is about to be deleted.
    QVERIFY(QDir::setCurrent(m_workingDir));
    // Gives every real directory rwx for its owner again, so folders a test made read-only can be
    // emptied; links are skipped so their targets, possibly outside the product, keep their modes.
    QDirIterator directories(root(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (directories.hasNext()) {
        const QString directory = directories.next();
        if (!QFileInfo(directory).isSymLink())
            QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QDir sandbox(root());
    const QStringList entries = sandbox.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot);
    // Real directories go recursively; files and links, including links to directories, are
    // unlinked as entries so their targets are not emptied.
    for (const QString &entry : entries) {
        const QFileInfo info(sandbox.filePath(entry));
        if (info.isDir() && !info.isSymLink())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
    // These were deleted with the rest of the sandbox and have to exist again before the next
    // init().
    QVERIFY(makeDir(TestSandbox::current()->dataHome()));
    QVERIFY(makeDir(TestSandbox::current()->configHome()));
    QVERIFY(makeDir(root() + QStringLiteral("/runtime")));
    // Set to owner-only explicitly, since mkpath applies the umask.
    QVERIFY(QFile::setPermissions(root() + QStringLiteral("/runtime"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void TestInstallProcessMgr::uninstall()
{
    ProgressRecorder recorder;
    // The recorder lives only for this call; Qt drops the connection when it is destroyed at the
    // end of the scope.
    connect(InstallProcessMgr::instance(), &InstallProcessMgr::signalProcess, &recorder,
            &ProgressRecorder::onProcessInfo);
    InstallProcessMgr::instance()->uninstall();
    // uninstall() has returned by now, so the report covers the whole run.
    m_report = InstallProcessMgr::instance()->report();
    // The expected signal sequence depends on the report: completeRun() when nothing remains,
    // incompleteRun() otherwise.
    QCOMPARE(recorder.events(),
             m_report.isComplete() ? ProgressRecorder::completeRun() : ProgressRecorder::incompleteRun());
}

void TestInstallProcessMgr::removesTheProduct_data()
{
    QTest::addColumn<QString>("location");

    QTest::newRow("as installed") << installDir();
    // Three spellings of one directory; "bin/../" resolves back to installDir(), so the engine has
    // to remove the same tree in each.
    QTest::newRow("trailing slash") << installDir() + QStringLiteral("/");
    QTest::newRow("through dot-dot") << installDir() + QStringLiteral("/bin/../");
}

void TestInstallProcessMgr::removesTheProduct()
{
    QFETCH(QString, location);
    // Overwrites the key init() wrote with this row's spelling.
    QVERIFY(registerProduct(guid(), location));
    const QMap<QString, QString> before = listing();

    uninstall();

    QVERIFY(m_report.isComplete());
    QVERIFY(!QFileInfo::exists(installDir()));
    QVERIFY(!QFileInfo::exists(keyFile(guid())));
    QVERIFY(!UninstallRegistry::instance()->isInstalled());
    // Only the install directory and the key file may differ from the snapshot.
    QCOMPARE(listing(), without(before, {installDir(), keyFile(guid())}));
}

void TestInstallProcessMgr::shortcuts_data()
{
    // Files are created as plain files, links as symbolic links to notes.txt, and removed names
    // what must be gone afterwards.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("removed");

    const QString en = nameEN();
    const QString ch = nameCH();
    const QString userEN = desktop() + QLatin1Char('/') + en + QStringLiteral(".lnk");
    const QString userCH = desktop() + QLatin1Char('/') + ch + QStringLiteral(".lnk");
    const QString publicEN = publicDesktop() + QLatin1Char('/') + en + QStringLiteral(".lnk");
    const QString publicCH = publicDesktop() + QLatin1Char('/') + ch + QStringLiteral(".lnk");
    const QString menuEN = startMenu() + QLatin1Char('/') + en;
    const QString menuCH = startMenu() + QLatin1Char('/') + ch;

    QTest::newRow("only the English shortcut") << QStringList{userEN} << QStringList{} << QStringList{userEN};
    QTest::newRow("both names on both desktops")
        << QStringList{userEN, userCH, publicEN, publicCH} << QStringList{}
        << QStringList{userEN, userCH, publicEN, publicCH};
    QTest::newRow("only the public Chinese shortcut")
        << QStringList{publicCH} << QStringList{} << QStringList{publicCH};
    // For Start-menu rows removed names the folders, not their files, because without() drops a
    // whole subtree at once.
    QTest::newRow("Start-menu folders with subfolders")
        << QStringList{menuEN + QStringLiteral("/Viewer.lnk"), menuEN + QStringLiteral("/Tools/Help.lnk"),
                       menuEN + QStringLiteral("/Tools/Deep/.hidden"), menuCH + QStringLiteral("/查看器.lnk")}
        << QStringList{} << QStringList{menuEN, menuCH};
    QTest::newRow("everything at once")
        << QStringList{userEN, userCH, publicEN, publicCH, menuEN + QStringLiteral("/Viewer.lnk"),
                       menuCH + QStringLiteral("/Sub/卸载.lnk")}
        << QStringList{} << QStringList{userEN, userCH, publicEN, publicCH, menuEN, menuCH};
    // These shortcuts are links: only the links may go, while notes.txt, their target, must stay
    // (checked below).
    QTest::newRow("shortcuts that are links to a file")
        << QStringList{} << QStringList{userEN, publicCH} << QStringList{userEN, publicCH};
}

void TestInstallProcessMgr::shortcuts()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, links);
    QFETCH(QStringList, removed);
    for (const QString &file : files)
        QVERIFY(makeFile(file));
    const QString notes = home() + QStringLiteral("/Documents/notes.txt");
    for (const QString &link : links)
        QVERIFY(makeLink(notes, link));
    const QMap<QString, QString> before = listing();

    uninstall();

    QVERIFY(m_report.isComplete());
    for (const QString &path : removed)
        QVERIFY2(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink(), qPrintable(path));
    QVERIFY(QFileInfo::exists(notes));
    // The install directory and key go in every row, because init() registered the product there.
    QCOMPARE(listing(), without(before, removed + QStringList{installDir(), keyFile(guid())}));
}

void TestInstallProcessMgr::startMenuFolderThatIsALink_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("linkRemoved");

    // A Start-menu folder named like the product is a link here; only the row whose link leads to
    // a folder of its own, holding Viewer.lnk, expects the link to go.
    QTest::newRow("to the home") << home() << false;
    QTest::newRow("to the Start menu itself") << startMenu() << false;
    QTest::newRow("to a folder of its own") << root() + QStringLiteral("/menu/Viewer") << true;
}

void TestInstallProcessMgr::startMenuFolderThatIsALink()
{
    QFETCH(QString, target);
    QFETCH(bool, linkRemoved);
    // The link's own target folder; it stays in every row, since at most the link itself is
    // removed.
    QVERIFY(makeFile(root() + QStringLiteral("/menu/Viewer/Viewer.lnk")));
    const QString link = startMenu() + QLatin1Char('/') + nameEN();
    QVERIFY(makeLink(target, link));
    const QMap<QString, QString> before = listing();

    uninstall();

    // The product directory and key go even in refused rows: only the menu link is judged.
    QStringList removed{installDir(), keyFile(guid())};
    if (linkRemoved)
        removed.append(link);
    QCOMPARE(listing(), without(before, removed));
    // Refused rows expect exactly one "menu refused" line for the link; the removed row expects an
    // empty report.
    QCOMPARE(describe(m_report), linkRemoved ? QStringList() : QStringList{QStringLiteral("menu refused ") + relative(link)});
}

void TestInstallProcessMgr::refusedLocationRemovesNothing_data()
{
    QTest::addColumn<QString>("location");

    const QString standIn = appinstaller::platform::standInRoot();
    const QString links = root() + QStringLiteral("/links");

    // An empty location with a "Viewer" folder in the working directory: resolving it there would
    // touch work/Viewer, and the listing would show it.
    QTest::newRow("empty, in a working directory with a Viewer folder") << QString();
    QTest::newRow("relative, naming a folder of the working directory") << QStringLiteral("Viewer");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("the home") << home();
    QTest::newRow("ancestor of the home") << root();
    QTest::newRow("the desktop") << desktop();
    QTest::newRow("documents") << home() + QStringLiteral("/Documents");
    QTest::newRow("downloads") << home() + QStringLiteral("/Downloads");
    QTest::newRow("the Start-menu programs folder") << startMenu();
    QTest::newRow("data home") << TestSandbox::current()->dataHome();
    QTest::newRow("config home") << TestSandbox::current()->configHome();
    QTest::newRow("cache home") << root() + QStringLiteral("/cache");
    QTest::newRow("dot-dot back to the home") << desktop() + QStringLiteral("/..");
    // installDir()/../.. resolves to standInRoot() + "/drive_c".
    QTest::newRow("dot-dot from the product to the drive") << installDir() + QStringLiteral("/../..");
    QTest::newRow("the stand-in root") << standIn;
    QTest::newRow("the program-files root") << standIn + QStringLiteral("/drive_c/Program Files");
    QTest::newRow("the public desktop") << publicDesktop();
    QTest::newRow("link to the home") << links + QStringLiteral("/home");
    // On POSIX a trailing slash after a link name resolves through the link, so this names the
    // home itself.
    QTest::newRow("link to the home, trailing slash") << links + QStringLiteral("/home/");
    QTest::newRow("the desktop below a link to the home") << links + QStringLiteral("/home/Desktop");
    QTest::newRow("link to a file") << links + QStringLiteral("/notes");
    QTest::newRow("dangling link") << links + QStringLiteral("/dangling");
    QTest::newRow("a file") << home() + QStringLiteral("/Documents/notes.txt");
}

// Whatever the guard refuses stays, and the report says so in the registry's own
// words: an empty or relative location names no place that could be checked.
void TestInstallProcessMgr::refusedLocationRemovesNothing()
{
    QFETCH(QString, location);
    QVERIFY(makeDir(publicDesktop()));
    QVERIFY(registerProduct(guid(), location));
    const QMap<QString, QString> before = listing();

    uninstall();

    QVERIFY(!UninstallRegistry::instance()->isInstalled());
    // Only the key file goes: the product directory stays as well, since the registered location
    // did not name it.
    QCOMPARE(listing(), without(before, {keyFile(guid())}));
    // The location is printed through relative(), so empty and relative spellings appear exactly
    // as registered, e.g. "directory refused Viewer".
    QCOMPARE(describe(m_report), QStringList{QStringLiteral("directory refused ") + relative(location)});
}

// A location that leads nowhere is refused too, but nothing of the product is there.
void TestInstallProcessMgr::missingLocationLeavesNothing()
{
    // Points below installDir() at nothing, so installDir() itself stays.
    QVERIFY(registerProduct(guid(), installDir() + QStringLiteral("/missing")));
    const QMap<QString, QString> before = listing();

    uninstall();

    // Complete: a location that does not exist leaves nothing behind to report.
    QVERIFY(m_report.isComplete());
    QCOMPARE(listing(), without(before, {keyFile(guid())}));
}

// The conservative choice: the registry named a link, so the link is all that goes.
void TestInstallProcessMgr::locationThatIsALinkLosesOnlyTheLink()
{
    const QString link = root() + QStringLiteral("/links/Viewer");
    // The link lives outside the product, in <root>/links, and the key names the link.
    QVERIFY(makeLink(installDir(), link));
    QVERIFY(registerProduct(guid(), link));
    const QMap<QString, QString> before = listing();

    uninstall();

    QVERIFY(m_report.isComplete());
    // isSymLink(), not exists(), since exists() would follow the link to the still existing
    // directory.
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo::exists(installDir() + QStringLiteral("/Viewer.exe")));
    QCOMPARE(listing(), without(before, {link, keyFile(guid())}));
}

void TestInstallProcessMgr::linksInsideTheProductAreNotFollowed()
{
    const QString shared = home() + QStringLiteral("/Documents/shared");
    // Links inside the product to a directory, a file and the whole home; removal has to unlink
    // them, not descend into or delete their targets.
    QVERIFY(makeLink(shared, installDir() + QStringLiteral("/data/shared")));
    QVERIFY(makeLink(home() + QStringLiteral("/Documents/notes.txt"), installDir() + QStringLiteral("/notes.txt")));
    QVERIFY(makeLink(home(), installDir() + QStringLiteral("/bin/home")));
    const QMap<QString, QString> before = listing();

    uninstall();

    QVERIFY(m_report.isComplete());
    QVERIFY(!QFileInfo::exists(installDir()));
    QVERIFY(QFileInfo::exists(shared + QStringLiteral("/plan.txt")));
    QVERIFY(QFileInfo::exists(home() + QStringLiteral("/Documents/notes.txt")));
    // Targets and their contents are unchanged, so the listing differs only by the product and its
    // key.
    QCOMPARE(listing(), without(before, {installDir(), keyFile(guid())}));
}

void TestInstallProcessMgr::whatCouldNotBeRemovedIsReported_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("readOnly");
    QTest::addColumn<QStringList>("reported");

    const QString product = relative(installDir());
    const QString locked = installDir() + QStringLiteral("/locked");
    // What lies below locked/sub can go: only locked itself may not be written.
    QTest::newRow("read-only subdirectory of the install directory")
        << QStringList{locked + QStringLiteral("/a.dat"), locked + QStringLiteral("/sub/b.dat")} << locked
        << QStringList{QStringLiteral("directory remains ") + product, QStringLiteral("  ") + product + QStringLiteral("/locked"),
                       QStringLiteral("  ") + product + QStringLiteral("/locked/a.dat"),
                       QStringLiteral("  ") + product + QStringLiteral("/locked/sub")};

    QStringList many;
    QStringList listed{QStringLiteral("directory remains ") + product, QStringLiteral("  ") + product + QStringLiteral("/locked")};
    // 30 files f00 to f29, zero-padded by arg(index, 2, 10, '0') so they sort in creation order;
    // the expected list names locked and the first 19 files, 20 entries, and the other 11 only
    // count in "+11".
    for (int index = 0; index < 30; ++index) {
        const QString file = QStringLiteral("/locked/f%1").arg(index, 2, 10, QLatin1Char('0'));
        many.append(installDir() + file);
        if (index < 19)
            listed.append(QStringLiteral("  ") + product + file);
    }
    QTest::newRow("more entries remain than are listed") << many << locked << listed + QStringList{QStringLiteral("  +11")};

    // With the parent read-only the contents go, but the empty install directory cannot be
    // unlinked, so it is reported with no entries.
    QTest::newRow("install directory in a read-only folder")
        << QStringList{} << QFileInfo(installDir()).path() << QStringList{QStringLiteral("directory remains ") + product};
    QTest::newRow("shortcuts on a read-only desktop")
        << QStringList{lnk(desktop(), nameEN()), lnk(desktop(), nameCH())} << desktop()
        << QStringList{QStringLiteral("shortcut remains ") + relative(lnk(desktop(), nameEN())),
                       QStringLiteral("shortcut remains ") + relative(lnk(desktop(), nameCH()))};
    QTest::newRow("shortcut on a read-only public desktop")
        << QStringList{lnk(publicDesktop(), nameCH())} << publicDesktop()
        << QStringList{QStringLiteral("shortcut remains ") + relative(lnk(publicDesktop(), nameCH()))};
    const QString menu = startMenu() + QLatin1Char('/') + nameEN();
    // The menu folder itself stays writable, so its shortcut goes; only the folder, held by the
    // read-only Start menu, remains.
    QTest::newRow("Start-menu folder in a read-only Start menu")
        << QStringList{menu + QStringLiteral("/Viewer.lnk")} << startMenu()
        << QStringList{QStringLiteral("menu remains ") + relative(menu)};
    // The key's file cannot be removed from its read-only folder, so the leftover names the
    // registry path.
    QTest::newRow("registry key in a read-only folder")
        << QStringList{} << QFileInfo(keyFile(guid())).path() << QStringList{QStringLiteral("key remains ") + keyPath()};
}

// Permission faults as a user meets them: what stays is reported, all of it and
// nothing else.
void TestInstallProcessMgr::whatCouldNotBeRemovedIsReported()
{
    // geteuid() of 0 bypasses the permission checks, so nothing would remain to report.
    if (geteuid() == 0)
        QSKIP("root ignores file permissions; run the tests as an unprivileged user");
    QFETCH(QStringList, files);
    QFETCH(QString, readOnly);
    QFETCH(QStringList, reported);
    for (const QString &file : files)
        QVERIFY(makeFile(file));
    // Owner r-x only; cleanup() restores rwx on every directory afterwards.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    uninstall();

    QCOMPARE(describe(m_report), reported);
}

void TestInstallProcessMgr::onlyTheProductsOwnGoes_data()
{
    QTest::addColumn<QStringList>("files");
    // Folders that hold this product's setup description, and another product's.
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<QStringList>("foreign");
    // "link>target"
    QTest::addColumn<QStringList>("links");
    // Install locations of other products' Uninstall keys.
    QTest::addColumn<QStringList>("otherKeys");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<bool>("kept");

    // Paths in every column are relative to <home>/layouts; location and removed are resolved
    // against it in the test.
    const QStringList none;
    const QStringList product{QStringLiteral("Viewer/Viewer.exe"), QStringLiteral("Viewer/data/maps/a.dat")};
    const QString viewer = QStringLiteral("Viewer");

    QTest::newRow("the product's folder") << product << QStringList{viewer} << none << none << none << viewer
                                          << QStringList{viewer} << false;
    QTest::newRow("the folder above the product, another product beside it")
        << QStringList{QStringLiteral("Games/Viewer/Viewer.exe"), QStringLiteral("Games/Other/Other.exe")}
        << QStringList{QStringLiteral("Games/Viewer")} << QStringList{QStringLiteral("Games/Other")} << none << none
        << QStringLiteral("Games") << QStringList{QStringLiteral("Games/Viewer")} << true;
    // "Games/" with a trailing slash is the same folder as "Games"; only Games/Viewer, which holds
    // the product's description, goes.
    QTest::newRow("the folder above the product, a user's file beside it")
        << QStringList{QStringLiteral("Games/Viewer/Viewer.exe"), QStringLiteral("Games/notes.txt")}
        << QStringList{QStringLiteral("Games/Viewer")} << none << none << none << QStringLiteral("Games/")
        << QStringList{QStringLiteral("Games/Viewer")} << true;
    QTest::newRow("a user's folder")
        << QStringList{QStringLiteral("Photos/holiday.jpg"), QStringLiteral("Photos/2026/a.jpg")} << none << none << none
        << none << QStringLiteral("Photos") << none << true;
    QTest::newRow("a user's folder named like the product")
        << QStringList{QStringLiteral("Viewer/holiday.jpg")} << none << none << none << none << viewer << none << true;
    // The link itself goes, as when the registry names a link directly; the folder it leads to
    // stays.
    QTest::newRow("a link to the product's folder")
        << product << QStringList{viewer} << none << QStringList{QStringLiteral("to-product>Viewer")} << none
        << QStringLiteral("to-product") << QStringList{QStringLiteral("to-product")} << false;
    QTest::newRow("a link to the folder above the product")
        << QStringList{QStringLiteral("Games/Viewer/Viewer.exe"), QStringLiteral("Games/notes.txt")}
        << QStringList{QStringLiteral("Games/Viewer")} << none << QStringList{QStringLiteral("to-games>Games")} << none
        << QStringLiteral("to-games") << none << true;
    QTest::newRow("half removed by an interrupted run")
        << QStringList{QStringLiteral("Viewer/data/maps/a.dat")} << QStringList{viewer} << none << none << none
        << viewer << QStringList{viewer} << false;
    // "Viewer/" ends in '/', so it is made as an empty directory with no description; it is still
    // removed.
    QTest::newRow("emptied by an interrupted run")
        << QStringList{QStringLiteral("Viewer/")} << none << none << none << none << viewer << QStringList{viewer}
        << false;
    // A description with another GUID inside keeps the whole folder, the product's files included.
    QTest::newRow("another product's setup description inside")
        << product << QStringList{viewer} << QStringList{QStringLiteral("Viewer/plugins/Other")} << none << none
        << viewer << none << true;
    // Another product's key pointing inside keeps the whole folder as well.
    QTest::newRow("another Uninstall key whose location lies inside")
        << QStringList{QStringLiteral("Viewer/Plugin/plugin.dll")} << QStringList{viewer} << none << none
        << QStringList{QStringLiteral("Viewer/Plugin")} << viewer << none << true;
}

// Install locations that hold more than the product, or something else entirely:
// only what is shown to be the product's own goes, the rest stays and is listed for
// the user to check. The uninstaller (this test) runs from elsewhere.
void TestInstallProcessMgr::onlyTheProductsOwnGoes()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, own);
    QFETCH(QStringList, foreign);
    QFETCH(QStringList, links);
    QFETCH(QStringList, otherKeys);
    QFETCH(QString, location);
    QFETCH(QStringList, removed);
    QFETCH(bool, kept);

    const QString base = home() + QStringLiteral("/layouts");
    for (const QString &file : files) {
        // A trailing '/' marks an empty directory rather than a file.
        if (file.endsWith(QLatin1Char('/')))
            QVERIFY(makeDir(base + QLatin1Char('/') + file));
        else
            QVERIFY(makeFile(base + QLatin1Char('/') + file));
    }
    for (const QString &dir : own)
        QVERIFY(writeSetupDescriptionTo(base + QLatin1Char('/') + dir + QStringLiteral("/AppConfig.xml"), guid(),
                                        nameEN(), nameCH()));
    const QString otherGuid = QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
    for (const QString &dir : foreign)
        QVERIFY(writeSetupDescriptionTo(base + QLatin1Char('/') + dir + QStringLiteral("/AppConfig.xml"), otherGuid,
                                        QStringLiteral("Other"), QStringLiteral("其他")));
    for (const QString &link : links) {
        const QStringList ends = link.split(QLatin1Char('>'));
        // "to-product>Viewer" makes base/to-product a link to base/Viewer; makeLink takes the
        // target first.
        QVERIFY(makeLink(base + QLatin1Char('/') + ends.at(1), base + QLatin1Char('/') + ends.at(0)));
    }
    // Registered under otherGuid, the GUID the foreign descriptions carry too.
    for (const QString &other : otherKeys)
        QVERIFY(registerProduct(otherGuid, base + QLatin1Char('/') + other));
    const QString path = base + QLatin1Char('/') + location;
    // Registered last, so it overrides the key init() wrote.
    QVERIFY(registerProduct(guid(), path));
    const QMap<QString, QString> before = listing();

    // What the rights check is told before the question is what then goes: a link
    // by its own path, a folder by its real one.
    QStringList planned;
    for (const QString &entry : removed) {
        const QFileInfo info(base + QLatin1Char('/') + entry);
        // A link keeps its own path, since the link itself is what goes; a real folder is
        // canonicalized, which resolves any links or dot-dots above it.
        planned.append(info.isSymLink() ? info.filePath() : info.canonicalFilePath());
    }
    // Asked before uninstall(), and compared as an ordered list, so the plan must match removed
    // entry by entry.
    QCOMPARE(InstallProcessMgr::instance()->directoriesToRemove(), planned);

    uninstall();

    QStringList gone{keyFile(guid())};
    for (const QString &entry : removed)
        gone.append(base + QLatin1Char('/') + entry);
    QCOMPARE(listing(), without(before, gone));
    const QStringList reported{QStringLiteral("directory refused ") + relative(path)};
    // Kept rows expect exactly one refused line for the registered location; rows where everything
    // went expect an empty report.
    QCOMPARE(describe(m_report), kept ? reported : QStringList());
    QVERIFY(!UninstallRegistry::instance()->isInstalled());
}

UNINSTALL_TEST_MAIN(TestInstallProcessMgr)
#include "tst_installprocessmgr.moc"

#include "uninstall/removalguard.h"

#include "platform/registrykey.h"
#include "platform/systemfolders.h"
#include "productfixture.h"
#include "testsandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

using appinstaller::isProductDirectory;
using appinstaller::isRemovableDirectory;
using appinstaller::isSafeProductName;
using appinstaller::productDirectoriesWithin;
using appinstaller::ProductEvidence;
using namespace productfixture;

namespace {

// A product identifier other than guid(), written into the "foreign" setup descriptions so a
// layout can hold another product's description beside or inside this one's.
const QString kOtherGuid = QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

// Turns the expected relative folders into the form productDirectoriesWithin is compared in:
// absolute under base, with links and dot segments resolved by canonicalFilePath, which gives an
// empty string for a path that does not exist.
QStringList resolved(const QString &base, const QStringList &relativePaths)
{
    QStringList paths;
    for (const QString &path : relativePaths)
        paths.append(QFileInfo(base + QLatin1Char('/') + path).canonicalFilePath());
    return paths;
}

} // namespace

// The guard alone, also against the real system directories: it only answers, so
// pointing it at "/" or /usr can never cost anything.
class TestRemovalGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void removableDirectory_data();
    void removableDirectory();
    void everySystemDirectoryIsRefused_data();
    void everySystemDirectoryIsRefused();
    void everyStandardLocationIsRefused();
    void protectedPlaceBehindALink_data();
    void protectedPlaceBehindALink();
    void productName_data();
    void productName();
    void productDirectory_data();
    void productDirectory();
    void hugeFolderIsNotTakenForTheProducts();

private:
    // Counts productDirectory rows so each builds its layout in home/layouts/<n>, starting at 1,
    // and never sees files left by an earlier row.
    int m_layout = 0;
};

// Runs once before every row of every check, so anything made here is visible to all of them.
void TestRemovalGuard::initTestCase()
{
    QVERIFY(installTree(installDir()));
    QVERIFY(createSurroundings());
    // The public desktop is made so the row refusing it tests a real directory; a missing one
    // would be refused for not existing alone.
    QVERIFY(makeDir(publicDesktop()));
    // Music is created for the same reason: the "music" row must be refused as a well-known place,
    // not as a missing folder.
    QVERIFY(makeDir(home() + QStringLiteral("/Music")));
    // A folder of its own whose name differs from the home's only in letter case; the row expects
    // it refused all the same.
    QVERIFY(makeDir(root() + QStringLiteral("/HOME")));
    // An ordinary folder outside the home and the system places, expected removable, so the guard
    // is shown to accept some folders besides the product's.
    QVERIFY(makeDir(root() + QStringLiteral("/products/Other Product 2")));
    // Links into the real filesystem; the guard only answers, so rows reaching "/" or /usr through
    // them risk nothing.
    QVERIFY(makeLink(QStringLiteral("/"), root() + QStringLiteral("/links/root")));
    QVERIFY(makeLink(QStringLiteral("/usr"), root() + QStringLiteral("/links/usr")));
    QVERIFY(makeLink(installDir(), root() + QStringLiteral("/links/product")));
    QVERIFY(makeDir(appinstaller::platform::standInRoot() + QStringLiteral("/registry/HKEY_LOCAL_MACHINE/SOFTWARE")));
    // Relative rows such as "Viewer", "." and ".." would otherwise resolve against wherever the
    // test was started.
    QVERIFY(QDir::setCurrent(root() + QStringLiteral("/work")));
}

void TestRemovalGuard::removableDirectory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("removable");

    const QString standIn = appinstaller::platform::standInRoot();
    const QString drive = standIn + QStringLiteral("/drive_c");

    // The next three rows spell the same directory differently; each must get the answer the plain
    // spelling gets.
    QTest::newRow("the product") << installDir() << true;
    QTest::newRow("the product, trailing slash") << installDir() + QStringLiteral("/") << true;
    QTest::newRow("the product through dot-dot") << installDir() + QStringLiteral("/bin/..") << true;
    QTest::newRow("the product through a link") << root() + QStringLiteral("/links/product") << true;
    QTest::newRow("a folder with spaces and digits") << root() + QStringLiteral("/products/Other Product 2")
                                                     << true;
    // A non-ASCII folder inside the product is accepted like any other folder of it.
    QTest::newRow("a folder of the product") << installDir() + QStringLiteral("/docs/说明") << true;

    // Anything that is not an absolute path is refused before its meaning is looked at.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("relative") << QStringLiteral("Viewer") << false;
    QTest::newRow("dot") << QStringLiteral(".") << false;
    QTest::newRow("dot-dot") << QStringLiteral("..") << false;
    QTest::newRow("filesystem root") << QStringLiteral("/") << false;
    // A doubled slash still names the filesystem root and must not slip past a plain string
    // comparison with "/".
    QTest::newRow("filesystem root, doubled") << QStringLiteral("//") << false;
    QTest::newRow("usr") << QStringLiteral("/usr") << false;
    QTest::newRow("usr, trailing slash") << QStringLiteral("/usr/") << false;
    // Dot-dot that climbs back onto a refused place is judged by where it lands.
    QTest::newRow("usr through dot-dot") << QStringLiteral("/usr/share/..") << false;
    QTest::newRow("usr/bin") << QStringLiteral("/usr/bin") << false;
    QTest::newRow("etc") << QStringLiteral("/etc") << false;
    QTest::newRow("temp") << QDir::tempPath() << false;
    // A link is judged by its target: a harmless-looking sandbox path that leads to "/" or /usr is
    // refused.
    QTest::newRow("link to the filesystem root") << root() + QStringLiteral("/links/root") << false;
    QTest::newRow("link to usr") << root() + QStringLiteral("/links/usr") << false;
    // A path that only passes through a link to "/" is refused too, since it lands on /etc.
    QTest::newRow("below a link to the filesystem root")
        << root() + QStringLiteral("/links/root/etc") << false;

    QTest::newRow("the home") << home() << false;
    QTest::newRow("the home, trailing slash") << home() + QStringLiteral("/") << false;
    QTest::newRow("the home through dot-dot") << desktop() + QStringLiteral("/..") << false;
    QTest::newRow("the home through dot") << home() + QStringLiteral("/./.") << false;
    // An ancestor of the home is refused, since removing it would take the home with it.
    QTest::newRow("ancestor of the home") << root() << false;
    // Refused even though initTestCase made it as a separate folder, so the comparison with the
    // home does not rely on letter case.
    QTest::newRow("case variant of the home") << root() + QStringLiteral("/HOME") << false;
    QTest::newRow("link to the home") << root() + QStringLiteral("/links/home") << false;
    QTest::newRow("link to the home, trailing slash") << root() + QStringLiteral("/links/home/") << false;
    QTest::newRow("desktop below a link to the home") << root() + QStringLiteral("/links/home/Desktop")
                                                      << false;
    QTest::newRow("the desktop") << desktop() << false;
    QTest::newRow("documents") << home() + QStringLiteral("/Documents") << false;
    QTest::newRow("downloads") << home() + QStringLiteral("/Downloads") << false;
    QTest::newRow("music") << home() + QStringLiteral("/Music") << false;
    QTest::newRow("the Start-menu programs folder") << startMenu() << false;
    // The data home holds the Start menu, so it is refused like the Start-menu folder itself.
    QTest::newRow("data home, holding the Start menu") << TestSandbox::current()->dataHome() << false;
    QTest::newRow("config home") << TestSandbox::current()->configHome() << false;
    QTest::newRow("cache home") << root() + QStringLiteral("/cache") << false;
    QTest::newRow("the stand-in root") << standIn << false;
    QTest::newRow("the stand-in drive") << drive << false;
    QTest::newRow("the registry stand-in") << standIn + QStringLiteral("/registry") << false;
    QTest::newRow("a key folder of the registry stand-in")
        << standIn + QStringLiteral("/registry/HKEY_LOCAL_MACHINE/SOFTWARE") << false;
    QTest::newRow("the program-files root") << drive + QStringLiteral("/Program Files") << false;
    // Dot-dot out of the product must not be accepted for starting with the product's path.
    QTest::newRow("the product's dot-dot to the drive") << installDir() + QStringLiteral("/../..") << false;
    QTest::newRow("the public desktop") << publicDesktop() << false;
    QTest::newRow("the public profile") << drive + QStringLiteral("/Users/Public") << false;

    // Files, a link to a file, a dangling link and a missing directory are all refused: only an
    // existing directory can be removable.
    QTest::newRow("a file") << home() + QStringLiteral("/Documents/notes.txt") << false;
    QTest::newRow("link to a file") << root() + QStringLiteral("/links/notes") << false;
    QTest::newRow("dangling link") << root() + QStringLiteral("/links/dangling") << false;
    QTest::newRow("nonexistent directory") << installDir() + QStringLiteral("/missing") << false;
}

void TestRemovalGuard::removableDirectory()
{
    QFETCH(QString, path);
    QFETCH(bool, removable);
    QCOMPARE(isRemovableDirectory(path), removable);
}

// The fixed list is the minimum the guard must know; the second loop adds every entry the guard's
// own list gives, so each one is also shown refused.
void TestRemovalGuard::everySystemDirectoryIsRefused_data()
{
    QTest::addColumn<QString>("path");
    const char *const required[] = {"/usr", "/etc", "/var", "/opt", "/bin", "/sbin", "/lib",
                                    "/lib64", "/boot", "/home", "/root", "/srv", "/tmp", "/proc",
                                    "/sys", "/dev", "/run", "/mnt", "/media"};
    for (const char *path : required)
        QTest::newRow(path) << QString::fromLatin1(path);
    // The "listed " prefix keeps these row names from clashing with the fixed rows of the same
    // path.
    for (const QString &path : appinstaller::platform::systemDirectories())
        QTest::newRow(qPrintable(QStringLiteral("listed ") + path)) << path;
}

void TestRemovalGuard::everySystemDirectoryIsRefused()
{
    QFETCH(QString, path);
    // For a fixed row this proves the guard's list covers it; for a listed row it holds by
    // construction.
    QVERIFY(appinstaller::platform::systemDirectories().contains(path));
    QVERIFY(!isRemovableDirectory(path));
}

// Asks Qt for every place of each listed kind, so whatever the sandbox or the platform maps them
// to, each existing one is shown refused.
void TestRemovalGuard::everyStandardLocationIsRefused()
{
    const auto types = {QStandardPaths::DesktopLocation,       QStandardPaths::DocumentsLocation,
                        QStandardPaths::FontsLocation,         QStandardPaths::ApplicationsLocation,
                        QStandardPaths::MusicLocation,         QStandardPaths::MoviesLocation,
                        QStandardPaths::PicturesLocation,      QStandardPaths::TempLocation,
                        QStandardPaths::HomeLocation,          QStandardPaths::AppLocalDataLocation,
                        QStandardPaths::CacheLocation,         QStandardPaths::GenericDataLocation,
                        QStandardPaths::RuntimeLocation,       QStandardPaths::ConfigLocation,
                        QStandardPaths::DownloadLocation,      QStandardPaths::GenericCacheLocation,
                        QStandardPaths::GenericConfigLocation, QStandardPaths::AppDataLocation,
                        QStandardPaths::AppConfigLocation};
    for (const QStandardPaths::StandardLocation type : types) {
        // The writable place is appended as well; a duplicate only repeats the check.
        QStringList paths = QStandardPaths::standardLocations(type);
        paths.append(QStandardPaths::writableLocation(type));
        for (const QString &path : paths) {
            // Only the sandbox's own places are created; one elsewhere that does not
            // exist would be refused for that alone and proves nothing.
            if (path.startsWith(root() + QLatin1Char('/')))
                QVERIFY(makeDir(path));
            else if (!QDir(path).exists())
                continue;
            // The path is printed on failure, since one row covers many places.
            QVERIFY2(!isRemovableDirectory(path), qPrintable(path));
        }
    }
}

// Protected places that are themselves reached through a link, as when /home is a
// link to /usr/home: an install location naming the real folder must be refused as
// surely as one naming the link.
void TestRemovalGuard::protectedPlaceBehindALink_data()
{
    // The home the row runs under; the path then names a protected place by its real location
    // rather than through the link.
    QTest::addColumn<QString>("homeDir");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("removable");

    // Built below the sandbox root, away from the shared home, so these links do not disturb the
    // other checks.
    const QString base = root() + QStringLiteral("/linked");
    // A folder of homes that is a link, the home below it: <base>/home -> <base>/usr/home.
    QVERIFY(makeDir(base + QStringLiteral("/usr/home/tester/Desktop")));
    QVERIFY(makeDir(base + QStringLiteral("/usr/apps/Viewer")));
    QVERIFY(makeLink(base + QStringLiteral("/usr/home"), base + QStringLiteral("/home")));
    // A home that is itself a link.
    QVERIFY(makeDir(base + QStringLiteral("/real-home/Documents")));
    QVERIFY(makeLink(base + QStringLiteral("/real-home"), base + QStringLiteral("/home-link")));
    // A plain home whose pictures folder is a link to a folder elsewhere.
    QVERIFY(makeDir(base + QStringLiteral("/plain-home")));
    QVERIFY(makeDir(base + QStringLiteral("/storage/Pictures")));
    QVERIFY(makeLink(base + QStringLiteral("/storage/Pictures"), base + QStringLiteral("/plain-home/Pictures")));

    // The home as spelled through the linked folder of homes; the rows name its target instead.
    const QString linkedParent = base + QStringLiteral("/home/tester");
    QTest::newRow("the home below a linked folder, by its target")
        << linkedParent << base + QStringLiteral("/usr/home/tester") << false;
    // The folder holding the real home is an ancestor of it and is refused like the plain ancestor
    // row.
    QTest::newRow("the folder holding that home's target")
        << linkedParent << base + QStringLiteral("/usr/home") << false;
    QTest::newRow("the desktop of that home, by its target")
        << linkedParent << base + QStringLiteral("/usr/home/tester/Desktop") << false;
    QTest::newRow("the home that is a link, by its target")
        << base + QStringLiteral("/home-link") << base + QStringLiteral("/real-home") << false;
    QTest::newRow("documents of the home that is a link, by their target")
        << base + QStringLiteral("/home-link") << base + QStringLiteral("/real-home/Documents") << false;
    QTest::newRow("a well-known folder that is a link, by its target")
        << base + QStringLiteral("/plain-home") << base + QStringLiteral("/storage/Pictures") << false;
    // The folder holding the real Pictures folder is refused because removing it would take that
    // well-known folder.
    QTest::newRow("the folder holding that target")
        << base + QStringLiteral("/plain-home") << base + QStringLiteral("/storage") << false;
    // The one accepted row: a folder beside the real home's parent is no ancestor of anything
    // protected, so following the link must not spread the refusal to siblings.
    QTest::newRow("a product beside the linked home's target")
        << linkedParent << base + QStringLiteral("/usr/apps/Viewer") << true;
}

// Sets HOME to the row's home for the length of the call only; the scope guard restores the
// sandbox's value even when a failed comparison returns early.
void TestRemovalGuard::protectedPlaceBehindALink()
{
    QFETCH(QString, homeDir);
    QFETCH(QString, path);
    QFETCH(bool, removable);

    const QByteArray sandboxHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&sandboxHome] { qputenv("HOME", sandboxHome); });
    // encodeName turns the path into the local 8-bit file encoding the environment holds.
    qputenv("HOME", QFile::encodeName(homeDir));
    // Confirms the override took effect; otherwise a row would be judged against the sandbox home
    // and could pass for the wrong reason.
    QCOMPARE(QDir::homePath(), homeDir);
    QCOMPARE(isRemovableDirectory(path), removable);
}

// Accepted names are usable as one folder or shortcut name. Refused ones are empty or all dots,
// end in a space or dot, carry a path separator or a colon, hold characters Windows file names
// cannot hold, or hold control characters.
void TestRemovalGuard::productName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");

    QTest::newRow("plain") << "Viewer" << true;
    QTest::newRow("Chinese") << "查看器" << true;
    QTest::newRow("with spaces") << "Raruz Evereruzozive" << true;
    // A leading dot is accepted while a trailing dot is refused below.
    QTest::newRow("leading dot") << ".hidden" << true;
    QTest::newRow("inner dots") << "Viewer.2.1" << true;

    QTest::newRow("empty") << "" << false;
    // Names made only of dots are refused, the three-dot one included.
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot-dot") << ".." << false;
    QTest::newRow("three dots") << "..." << false;
    QTest::newRow("space") << " " << false;
    // A trailing space or dot is refused; Windows drops both, so such a name would not stay the
    // folder it appears to be.
    QTest::newRow("trailing space") << "Viewer " << false;
    QTest::newRow("trailing dot") << "Viewer." << false;
    QTest::newRow("slash") << "Viewer/Tools" << false;
    QTest::newRow("slash only") << "/" << false;
    QTest::newRow("parent by slash") << "../Viewer" << false;
    QTest::newRow("backslash") << "Viewer\\Tools" << false;
    QTest::newRow("parent by backslash") << "..\\.." << false;
    QTest::newRow("drive") << "C:" << false;
    QTest::newRow("stream") << "Viewer:data" << false;
    QTest::newRow("wildcard") << "View*" << false;
    QTest::newRow("question mark") << "Viewer?" << false;
    QTest::newRow("quotes") << "\"Viewer\"" << false;
    QTest::newRow("angle brackets") << "<Viewer>" << false;
    QTest::newRow("pipe") << "View|er" << false;
    QTest::newRow("newline") << "View\ner" << false;
    QTest::newRow("tab") << "View\ter" << false;
    // The zero character is appended as a QChar, since a string literal would end at it.
    QTest::newRow("zero character") << QStringLiteral("View") + QChar(0) + QStringLiteral("er") << false;
}

void TestRemovalGuard::productName()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(isSafeProductName(name), safe);
}

// Layouts of the install location, each built in a folder of its own below the
// home, with the evidence the uninstaller would gather for it. Paths are relative
// to that folder; the uninstaller's directory, when not given, is the test's own,
// which lies elsewhere.
void TestRemovalGuard::productDirectory_data()
{
    // Files to create, relative to the layout folder; one ending in a slash is made as an empty
    // folder.
    QTest::addColumn<QStringList>("files");
    // Folders that hold this product's setup description, and another product's.
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<QStringList>("foreign");
    // "link>target"
    QTest::addColumn<QStringList>("links");
    // The uninstaller's directory, relative to the layout; empty means the test's own directory.
    QTest::addColumn<QString>("uninstaller");
    // The recorded parent of the install location, relative to the layout; empty means a
    // Windows-style parent that never matches any layout folder.
    QTest::addColumn<QString>("installParent");
    // Install locations recorded under other products' Uninstall keys, relative to the layout.
    QTest::addColumn<QStringList>("otherKeys");
    // Whether that list is all there is; when false, the guard cannot rule out another product.
    QTest::addColumn<bool>("otherKeysComplete");
    QTest::addColumn<QString>("location");
    // The expected isProductDirectory answer; when false, parts is the expected
    // productDirectoriesWithin answer.
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QStringList>("parts");

    const QStringList none;
    // Two files, one three levels deep, so the product has nested folders the look must pass
    // through.
    const QStringList product{QStringLiteral("Viewer/Viewer.exe"), QStringLiteral("Viewer/data/maps/a.dat")};
    const QString viewer = QStringLiteral("Viewer");

    // The plain case: this product's description in a folder named after the product, the
    // uninstaller there too, so the folder is the product's whole.
    QTest::newRow("uninstaller in the install location")
        << product << QStringList{viewer} << none << none << viewer << QString() << none << true << viewer << true
        << none;
    QTest::newRow("uninstaller in a subfolder of the install location")
        << product << QStringList{QStringLiteral("Viewer/uninst")} << none << none << QStringLiteral("Viewer/uninst")
        << QString() << none << true << viewer << true << none;
    QTest::newRow("uninstaller elsewhere, the product's setup description in the location")
        << product << QStringList{viewer} << none << none << QString() << QString() << none << true << viewer << true
        << none;
    QTest::newRow("uninstaller elsewhere, its setup description in a subfolder")
        << product << QStringList{QStringLiteral("Viewer/uninst")} << none << none << QString() << QString() << none
        << true << viewer << true << none;
    // The folder above is not the product's, so only the product's folder is handed back; Other's
    // folder holds a foreign description and is left out.
    QTest::newRow("the folder above the product, another product beside it")
        << QStringList{QStringLiteral("Games/Viewer/Viewer.exe"), QStringLiteral("Games/Other/Other.exe")}
        << QStringList{QStringLiteral("Games/Viewer")} << QStringList{QStringLiteral("Games/Other")} << none
        << QStringLiteral("Games/Viewer") << QString() << none << true << QStringLiteral("Games") << false
        << QStringList{QStringLiteral("Games/Viewer")};
    QTest::newRow("the folder above the product, a user's file beside it")
        << QStringList{QStringLiteral("Games/Viewer/Viewer.exe"), QStringLiteral("Games/notes.txt")}
        << QStringList{QStringLiteral("Games/Viewer")} << none << none << QStringLiteral("Games/Viewer/bin")
        << QString() << none << true << QStringLiteral("Games") << false << QStringList{QStringLiteral("Games/Viewer")};
    QTest::newRow("the folder above the product, uninstaller elsewhere")
        << QStringList{QStringLiteral("Games/Viewer/Viewer.exe"), QStringLiteral("Games/notes.txt")}
        << QStringList{QStringLiteral("Games/Viewer")} << none << none << QString() << QString() << none << true
        << QStringLiteral("Games") << false << QStringList{QStringLiteral("Games/Viewer")};
    // The outer folder is both the recorded install parent and named like the product, yet it
    // holds a user's file, so only the inner folder counts.
    QTest::newRow("the folder above the product, named like it")
        << QStringList{QStringLiteral("Viewer/Viewer/Viewer.exe"), QStringLiteral("Viewer/notes.txt")}
        << QStringList{QStringLiteral("Viewer/Viewer")} << none << none << QStringLiteral("Viewer/Viewer")
        << QStringLiteral("Viewer") << none << true << viewer << false << QStringList{QStringLiteral("Viewer/Viewer")};
    // Holding this product's description is not enough when the folder is not named after the
    // product, and no folder inside it qualifies either.
    QTest::newRow("installed straight into a shared folder")
        << QStringList{QStringLiteral("Games/Viewer.exe"), QStringLiteral("Games/savegame.dat")}
        << QStringList{QStringLiteral("Games")} << none << none << QStringLiteral("Games") << QString() << none << true
        << QStringLiteral("Games") << false << none;
    // The same holds for a folder holding nothing but the product: its name is not the product's.
    QTest::newRow("installed into a folder named otherwise")
        << QStringList{QStringLiteral("MyViewer/Viewer.exe")} << QStringList{QStringLiteral("MyViewer")} << none
        << none << QStringLiteral("MyViewer") << QString() << none << true << QStringLiteral("MyViewer") << false
        << none;
    QTest::newRow("a user's folder, the uninstaller in the product's")
        << QStringList{QStringLiteral("Photos/holiday.jpg"), QStringLiteral("Program/Viewer/Viewer.exe")}
        << QStringList{QStringLiteral("Program/Viewer")} << none << none << QStringLiteral("Program/Viewer")
        << QString() << none << true << QStringLiteral("Photos") << false << none;
    // A user's folder with the product's name but no description is not taken, even with the real
    // product elsewhere.
    QTest::newRow("a user's folder named like the product, the uninstaller in the product's")
        << QStringList{QStringLiteral("mine/Viewer/holiday.jpg"), QStringLiteral("Program/Viewer/Viewer.exe")}
        << QStringList{QStringLiteral("Program/Viewer")} << none << none << QStringLiteral("Program/Viewer")
        << QString() << none << true << QStringLiteral("mine/Viewer") << false << none;
    // A link to the product's folder is judged by its target and accepted whole.
    QTest::newRow("a link to the product's folder")
        << product << QStringList{viewer} << none << QStringList{QStringLiteral("to-product>Viewer")} << viewer
        << QString() << none << true << QStringLiteral("to-product") << true << none;
    // The link's own name matches the product, but its target is Games, which is judged as Games;
    // the part comes back resolved through the link.
    QTest::newRow("a link to the folder above the product")
        << QStringList{QStringLiteral("Games/Viewer/Viewer.exe"), QStringLiteral("Games/notes.txt")}
        << QStringList{QStringLiteral("Games/Viewer")} << none << QStringList{QStringLiteral("Viewer>Games")}
        << QStringLiteral("Games/Viewer") << QString() << none << true << viewer << false
        << QStringList{QStringLiteral("Games/Viewer")};
    // A description reached only through a link does not make a folder the product's.
    QTest::newRow("a setup description that is a link to the product's")
        << QStringList{QStringLiteral("Viewer/holiday.jpg")} << QStringList{QStringLiteral("Program/Viewer")} << none
        << QStringList{QStringLiteral("Viewer/AppConfig.xml>Program/Viewer/AppConfig.xml")} << QString() << QString()
        << none << true << viewer << false << none;
    // Links inside the location are not followed: one leading to the product's folder does not
    // make this folder the product's.
    QTest::newRow("a link inside to the product's folder is not followed")
        << QStringList{QStringLiteral("Viewer/holiday.jpg")} << QStringList{QStringLiteral("Program/Viewer")} << none
        << QStringList{QStringLiteral("Viewer/lib>Program/Viewer")} << QString() << QString() << none << true << viewer
        << false << none;
    // Nor does a link leading to another product's folder count against this one.
    QTest::newRow("a link inside to another product's folder is not followed")
        << product << QStringList{viewer} << QStringList{QStringLiteral("Other")}
        << QStringList{QStringLiteral("Viewer/shared>Other")} << QString() << QString() << none << true << viewer
        << true << none;
    // Half-removed folders still count: a leftover file with the uninstaller inside, or the
    // description alone.
    QTest::newRow("half removed, the uninstaller inside")
        << QStringList{QStringLiteral("Viewer/data/maps/a.dat")} << QStringList{viewer} << none << none << viewer
        << QString() << none << true << viewer << true << none;
    QTest::newRow("half removed, only the setup description left")
        << none << QStringList{viewer} << none << none << QString() << QString() << none << true << viewer << true
        << none;
    // An emptied folder named after the product, with no description left, is still accepted
    // whole.
    QTest::newRow("emptied, the run cut short before the folder itself")
        << QStringList{QStringLiteral("Viewer/")} << none << none << none << QString() << QString() << none << true
        << viewer << true << none;
    // A foreign description two folders below the location rules the folder out.
    QTest::newRow("another product's setup description inside")
        << product << QStringList{viewer} << QStringList{QStringLiteral("Viewer/plugins/Other")} << none << viewer
        << QString() << none << true << viewer << false << none;
    // One three folders below is beyond the look and does not.
    QTest::newRow("another product's setup description deeper than the look")
        << product << QStringList{viewer} << QStringList{QStringLiteral("Viewer/plugins/Other/bin")} << none << viewer
        << QString() << none << true << viewer << true << none;
    // Another key's location inside the folder, or naming it, means the folder is shared with that
    // product.
    QTest::newRow("another Uninstall key whose location lies inside")
        << QStringList{QStringLiteral("Viewer/Plugin/plugin.dll")} << QStringList{viewer} << none << none << viewer
        << QString() << QStringList{QStringLiteral("Viewer/Plugin")} << true << viewer << false << none;
    QTest::newRow("another Uninstall key naming the same folder")
        << product << QStringList{viewer} << none << none << viewer << QString() << QStringList{viewer} << true
        << viewer << false << none;
    // A key naming the layout folder, an ancestor of the location, does not count against it.
    QTest::newRow("another Uninstall key naming the folder above")
        << product << QStringList{viewer} << none << none << viewer << QString() << QStringList{QStringLiteral(".")}
        << true << viewer << true << none;
    // A key naming a folder that no longer exists does not count either.
    QTest::newRow("another Uninstall key naming a folder that is gone")
        << product << QStringList{viewer} << none << none << viewer << QString()
        << QStringList{QStringLiteral("Viewer/gone")} << true << viewer << true << none;
    // With the other keys not fully read, the folder is refused.
    QTest::newRow("too many Uninstall keys to read")
        << product << QStringList{viewer} << none << none << viewer << QString() << none << false << viewer << false
        << none;
    // The product's folder holds another key's location, so not even it is handed back as a part.
    QTest::newRow("the folder above the product, another key inside the product")
        << QStringList{QStringLiteral("Games/Viewer/Plugin/plugin.dll"), QStringLiteral("Games/notes.txt")}
        << QStringList{QStringLiteral("Games/Viewer")} << none << none << QStringLiteral("Games/Viewer") << QString()
        << QStringList{QStringLiteral("Games/Viewer/Plugin")} << true << QStringLiteral("Games") << false << none;
}

void TestRemovalGuard::productDirectory()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, own);
    QFETCH(QStringList, foreign);
    QFETCH(QStringList, links);
    QFETCH(QString, uninstaller);
    QFETCH(QString, installParent);
    QFETCH(QStringList, otherKeys);
    QFETCH(bool, otherKeysComplete);
    QFETCH(QString, location);
    QFETCH(bool, whole);
    QFETCH(QStringList, parts);

    // Each row gets a fresh folder below the home, where the guard must also refuse nothing but
    // what the row expects.
    const QString base = home() + QStringLiteral("/layouts/%1").arg(++m_layout);
    for (const QString &file : files) {
        // A trailing slash in the row marks an empty folder to create rather than a file.
        if (file.endsWith(QLatin1Char('/')))
            QVERIFY(makeDir(base + QLatin1Char('/') + file));
        else
            QVERIFY(makeFile(base + QLatin1Char('/') + file));
    }
    for (const QString &dir : own)
        QVERIFY(writeSetupDescriptionTo(base + QLatin1Char('/') + dir + QStringLiteral("/AppConfig.xml"), guid(),
                                        nameEN(), nameCH()));
    for (const QString &dir : foreign)
        QVERIFY(writeSetupDescriptionTo(base + QLatin1Char('/') + dir + QStringLiteral("/AppConfig.xml"), kOtherGuid,
                                        QStringLiteral("Other"), QStringLiteral("其他")));
    for (const QString &link : links) {
        // Rows give "link>target"; makeLink takes the target first, hence the swapped indexes.
        const QStringList ends = link.split(QLatin1Char('>'));
        QVERIFY(makeLink(base + QLatin1Char('/') + ends.at(1), base + QLatin1Char('/') + ends.at(0)));
    }
    // Snapshot of the layout, compared at the end to show the guard only read it.
    const QMap<QString, QString> before = TestSandbox::listing(base);

    ProductEvidence evidence;
    evidence.guid = guid();
    evidence.name = nameEN();
    // Both forms end in a separator, the empty default a Windows-style path outside the sandbox.
    evidence.installParent = installParent.isEmpty() ? QStringLiteral("C:\\Program Files\\")
                                                     : base + QLatin1Char('/') + installParent + QLatin1Char('/');
    // The test's own directory lies outside the layout, so the uninstaller is no evidence for any
    // folder in it.
    evidence.uninstallerDir = uninstaller.isEmpty() ? QCoreApplication::applicationDirPath()
                                                    : base + QLatin1Char('/') + uninstaller;
    for (const QString &key : otherKeys)
        evidence.otherLocations.append(base + QLatin1Char('/') + key);
    evidence.otherLocationsComplete = otherKeysComplete;

    const QString path = base + QLatin1Char('/') + location;
    QCOMPARE(isProductDirectory(path, evidence), whole);
    // A trailing slash must not change the answer.
    QCOMPARE(isProductDirectory(path + QStringLiteral("/"), evidence), whole);
    // Parts are asked only when the folder is not the product's whole.
    if (!whole)
        QCOMPARE(productDirectoriesWithin(path, evidence), resolved(base, parts));
    // Proves neither call created, changed or removed anything in the layout.
    QCOMPARE(TestSandbox::listing(base), before);
}

// The look below a folder gives up after a bounded number of entries: a folder
// holding more is not the product's for certain, and a huge one does not stall the run.
void TestRemovalGuard::hugeFolderIsNotTakenForTheProducts()
{
    // First a product folder that passes alone, so the later refusal comes from the entry count
    // and nothing else.
    const QString product = home() + QStringLiteral("/huge/Viewer");
    QVERIFY(writeSetupDescriptionTo(product + QStringLiteral("/AppConfig.xml"), guid(), nameEN(), nameCH()));
    ProductEvidence evidence;
    evidence.guid = guid();
    evidence.name = nameEN();
    evidence.uninstallerDir = product;
    QVERIFY(isProductDirectory(product, evidence));

    QVERIFY(makeDir(product + QStringLiteral("/cache")));
    // kSurveyEntries files plus the cache folder and the description give more entries than the
    // look allows; the files stay empty so the layout is cheap to build.
    for (int index = 0; index < appinstaller::kSurveyEntries; ++index)
        QVERIFY(makeFile(product + QStringLiteral("/cache/%1").arg(index), QByteArray()));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!isProductDirectory(product, evidence));
    // The time is only reported, not checked, so a slow machine cannot fail the row.
    qInfo("the look gave up after %lld ms", timer.elapsed());
}

UNINSTALL_TEST_MAIN(TestRemovalGuard)
#include "tst_removalguard.moc"

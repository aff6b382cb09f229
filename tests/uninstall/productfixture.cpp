/*
 * Builds and inspects the files the uninstall tests work in, all under the current TestSandbox's
 * root: a setup description in XML, the product's file tree, an Uninstall key kept as an INI file,
 * and unrelated files and links around them. The path helpers are recomputed on every call, so
 * they follow whatever TestSandbox::current() and the environment give at that moment. A test
 * snapshots the sandbox with listing() before a run, then uses without() to build the expected
 * listing by dropping whole subtrees. runChildForCurrentRow() reruns one data row in a fresh
 * process, marked by an environment variable that isRowChild() checks.
 */
#include "productfixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include "platform/registrykey.h"
#include "platform/systemfolders.h"
#include "product/uninstallregistry.h"
#include "testsandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace productfixture {

namespace {

// The file lies beside the running executable, so the writer and removeSetupDescription() always
// agree on one location per test binary.
QString setupDescriptionPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/AppConfig.xml");
}

} // namespace

// Fixed, so the description, the registered key and the report checks all name the same product.
QString guid()
{
    return QStringLiteral("{9D1C6A52-3E07-4B8F-A1D4-6F2E0B7C5A13}");
}

QString nameEN()
{
    return QStringLiteral("Viewer");
}

QString nameCH()
{
    // Non-ASCII, so every test that uses it also passes this name through the engine's string
    // conversions.
    return QStringLiteral("查看器");
}

bool writeSetupDescription(const QString &guid, const QString &nameEN, const QString &nameCH)
{
    return writeSetupDescriptionTo(setupDescriptionPath(), guid, nameEN, nameCH);
}

bool writeSetupDescriptionTo(const QString &path, const QString &guid, const QString &nameEN, const QString &nameCH)
{
    // mkpath creates every missing parent and also succeeds when the directory already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // Truncate, so rewriting a shorter description leaves no tail of an earlier, longer one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Setup"));
    // Only GUID and the two names vary by caller; ProgramName and InstallPath are the same in
    // every description written here.
    xml.writeTextElement(QStringLiteral("GUID"), guid);
    xml.writeTextElement(QStringLiteral("SoftwareNameEN"), nameEN);
    xml.writeTextElement(QStringLiteral("SoftwareNameCH"), nameCH);
    xml.writeTextElement(QStringLiteral("ProgramName"), QStringLiteral("Viewer.exe"));
    xml.writeTextElement(QStringLiteral("InstallPath"), QStringLiteral("C:\\Program Files\\"));
    xml.writeEndElement();
    xml.writeEndDocument();
    // flush() pushes the buffered bytes now, so a failed write shows in the return value instead
    // of being lost when the QFile closes in its destructor.
    return !xml.hasError() && file.flush();
}

bool removeSetupDescription()
{
    // A missing file counts as success, so the call can be repeated; the exists() test keeps an
    // absent file from reading as a failed remove.
    return !QFile::exists(setupDescriptionPath()) || QFile::remove(setupDescriptionPath());
}

QString root()
{
    // Needs a current TestSandbox; every call asks it afresh.
    return TestSandbox::current()->root();
}

QString home()
{
    return TestSandbox::current()->home();
}

QString desktop()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString publicDesktop()
{
    QString path = appinstaller::platform::publicDesktopPath();
    // Drops the last character, so callers can append "/name" without a doubled separator.
    path.chop(1);
    return path;
}

QString startMenu()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

QString installDir()
{
    // With standInRoot() returning R, this gives R + "/drive_c/Program Files/Viewer".
    return appinstaller::platform::standInRoot() + QStringLiteral("/drive_c/Program Files/") + nameEN();
}

QString keyFile(const QString &guid)
{
    // The engine's own key path for guid is mapped to a file by standInKeyFile(); an empty result
    // means no file, which registerProduct() treats as failure.
    const std::string keyPath = appinstaller::UninstallRegistry::instance()->keyPath(guid.toStdString());
    return appinstaller::platform::standInKeyFile(QString::fromStdString(keyPath));
}

bool registerProduct(const QString &guid, const QString &installLocation)
{
    const QString file = keyFile(guid);
    if (file.isEmpty())
        return false;
    // UTF-8, so non-ASCII names and locations survive the round trip to the reader.
    QSettings key(file, QSettings::IniFormat);
    key.setIniCodec("UTF-8");
    key.setValue(QStringLiteral("DisplayName"), nameEN());
    key.setValue(QStringLiteral("InstallLocation"), installLocation);
    // sync() writes at once, so the engine, reading the file on its own, sees these values;
    // success needs both a clean status and the file on disk.
    key.sync();
    return key.status() == QSettings::NoError && QFile::exists(file);
}

bool makeFile(const QString &path, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // A short write counts as failure: every byte of content (by default the 5 bytes "data\n")
    // must land.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

bool makeDir(const QString &path)
{
    return QDir().mkpath(path);
}

bool makeLink(const QString &target, const QString &link)
{
    // QFile::link makes a symbolic link here and will not overwrite an existing entry, so an
    // occupied link path fails.
    return QDir().mkpath(QFileInfo(link).absolutePath()) && QFile::link(target, link);
}

bool installTree(const QString &dir)
{
    // The read-only file is made last: once its permissions drop it could no longer be opened for
    // writing, and the && chain stops at the first failure.
    const QString readOnly = dir + QStringLiteral("/docs/LICENSE.txt");
    return writeSetupDescriptionTo(dir + QStringLiteral("/AppConfig.xml"), guid(), nameEN(), nameCH())
           && makeFile(dir + QStringLiteral("/Viewer.exe"))
           && makeFile(dir + QStringLiteral("/bin/plugins/image formats/svg.plugin"))
           && makeFile(dir + QStringLiteral("/data/maps/detail/tile 0001.dat"))
           && makeFile(dir + QStringLiteral("/docs/说明/读我.txt"))
           && makeFile(dir + QStringLiteral("/.state"))
           && makeFile(dir + QStringLiteral("/data/.cache/.index"))
           && makeDir(dir + QStringLiteral("/cache/empty"))
           && makeDir(dir + QStringLiteral("/空 目录"))
           && makeFile(readOnly)
           && QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther);
}

bool createSurroundings()
{
    // Several names sit close to the product's ("Viewer 2.lnk", "Viewer.lnk.bak", "ViewerX",
    // "viewer.desktop") so a loose name match would show as a changed listing; the three links
    // point at a directory, a file and nothing.
    const QString links = root() + QStringLiteral("/links");
    return makeFile(home() + QStringLiteral("/Documents/notes.txt"))
           && makeFile(home() + QStringLiteral("/Documents/shared/plan.txt"))
           && makeFile(home() + QStringLiteral("/Downloads/setup.exe"))
           && makeFile(home() + QStringLiteral("/.config/viewer.conf"))
           && makeFile(root() + QStringLiteral("/cache/thumbs.db"))
           && makeFile(desktop() + QStringLiteral("/keep.txt"))
           && makeFile(desktop() + QStringLiteral("/Viewer 2.lnk"))
           && makeFile(desktop() + QStringLiteral("/Viewer.lnk.bak"))
           && makeFile(desktop() + QStringLiteral("/ViewerX/inside.txt"))
           && makeFile(desktop() + QStringLiteral("/查看器 2.lnk"))
           && makeFile(publicDesktop() + QStringLiteral("/Other.lnk"))
           && makeFile(publicDesktop() + QStringLiteral("/Viewer 2.lnk"))
           && makeFile(startMenu() + QStringLiteral("/Other App/Other App.lnk"))
           && makeFile(startMenu() + QStringLiteral("/ViewerX/ViewerX.lnk"))
           && makeFile(startMenu() + QStringLiteral("/viewer.desktop"))
           && makeFile(root() + QStringLiteral("/work/Viewer/own.txt"))
           && makeFile(root() + QStringLiteral("/work/todo.txt"))
           && makeLink(home(), links + QStringLiteral("/home"))
           && makeLink(home() + QStringLiteral("/Documents/notes.txt"), links + QStringLiteral("/notes"))
           && makeLink(root() + QStringLiteral("/nowhere"), links + QStringLiteral("/dangling"));
}

QMap<QString, QString> listing()
{
    // without() compares its paths against these keys after making them relative to root(), so the
    // keys are taken as root-relative paths.
    return TestSandbox::listing(root());
}

// Takes entries by value and returns the trimmed copy. For root()+"/a/b" the relative key is
// "a/b": "a/b" and "a/b/c" go, but "a/bc" stays, because only "a/b" itself or a key starting with
// "a/b/" matches.
QMap<QString, QString> without(QMap<QString, QString> entries, const QStringList &paths)
{
    const QDir base(root());
    for (const QString &path : paths) {
        const QString relative = base.relativeFilePath(path);
        for (auto it = entries.begin(); it != entries.end();) {
            // erase() hands back the next iterator, which keeps the loop valid while it removes
            // entries.
            if (it.key() == relative || it.key().startsWith(relative + QLatin1Char('/')))
                it = entries.erase(it);
            else
                ++it;
        }
    }
    return entries;
}

bool isRowChild()
{
    // Only the variable's presence counts, not its value.
    return qEnvironmentVariableIsSet("UNINSTALL_TEST_ROW_CHILD");
}

QString runChildForCurrentRow(const char *testClassName)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child sees the variable and can tell itself apart from the parent that started it.
    environment.insert(QStringLiteral("UNINSTALL_TEST_ROW_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Merged channels, so the text returned on failure holds the child's warnings together with
    // its test log.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // "function:tag" as the single argument makes QTest run just that row; e.g.
    // "removesTheProduct:trailing slash".
    const QString row = QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                    QString::fromUtf8(QTest::currentDataTag()));
    child.start(QCoreApplication::applicationFilePath(), {row});
    // Waits up to 120000 ms, two minutes, for the child.
    if (!child.waitForFinished(120000))
        return QStringLiteral("the child did not finish");
    const QByteArray output = child.readAll();
    const QByteArray passed = QByteArray("PASS   : ") + testClassName + "::" + QTest::currentTestFunction();
    // A pass needs all three: a normal exit, exit code 0, and the "PASS   : Class::function" line
    // in the log.
    const bool ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output.contains(passed);
    return ok ? QString() : QString::fromLocal8Bit(output);
}

} // namespace productfixture

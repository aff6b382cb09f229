#include "platform/registrykey.h"
#include "platform/removalrights.h"

#include "testsandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using appinstaller::platform::canDeleteDirectory;
using appinstaller::platform::canDeleteRegistryKey;
using appinstaller::platform::ElevatedRun;
using appinstaller::platform::isElevated;
using appinstaller::platform::runElevated;
using appinstaller::platform::standInKeyFile;

namespace {

const QString kUninstallRoot =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
const QString kKeyPath = kUninstallRoot + QStringLiteral("\\{5C2B8F0E-7A31-4D6B-9E2A-3F1D0C7B9A64}");

const QFileDevice::Permissions kReadOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
const QFileDevice::Permissions kWritable = kReadOnly | QFileDevice::WriteOwner;

bool writeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("[General]\nInstallLocation=x\n") > 0;
}

} // namespace

class TestRemovalRights : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void registryKey_data();
    void registryKey();
    void directory_data();
    void directory();
    void noElevationHere();

private:
    // Every entry whose permissions a case takes away, given them back before the
    // sandbox goes; only entries the test itself made, never through a link.
    void makeReadOnly(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_readOnly;
};

void TestRemovalRights::init()
{
    // QTemporaryDir replaces the six X with random characters, so every case gets a folder of its
    // own under the sandbox root.
    m_dir = std::make_unique<QTemporaryDir>(TestSandbox::current()->root() + QStringLiteral("/case-XXXXXX"));
    QVERIFY(m_dir->isValid());
}

void TestRemovalRights::cleanup()
{
    // Write permission comes back first: a folder without it would keep its entries, and the
    // temporary folder could not be deleted below.
    for (const QString &path : qAsConst(m_readOnly))
        QFile::setPermissions(path, kWritable);
    m_readOnly.clear();
    // Destroying the QTemporaryDir removes its folder with everything the case built.
    m_dir.reset();
    // The stand-in registry is shared by the cases; each starts without one.
    QDir(appinstaller::platform::standInRoot()).removeRecursively();
}

void TestRemovalRights::makeReadOnly(const QString &path)
{
    // The path is recorded before the change, so cleanup restores it even when QVERIFY fails and
    // returns early.
    m_readOnly.append(path);
    QVERIFY(QFile::setPermissions(path, kReadOnly));
}

void TestRemovalRights::registryKey_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<bool>("permissionFault");
    QTest::addColumn<bool>("deletable");

    QTest::newRow("writable key") << "key" << kKeyPath << false << true;
    QTest::newRow("absent key") << "" << kKeyPath << false << true;
    QTest::newRow("path naming no file") << "key" << kUninstallRoot + QStringLiteral("\\..\\x") << false << true;
    QTest::newRow("read-only key file") << "read-only key" << kKeyPath << true << false;
    QTest::newRow("read-only Uninstall folder") << "read-only folder" << kKeyPath << true << false;
}

void TestRemovalRights::registryKey()
{
    QFETCH(QString, setup);
    QFETCH(QString, keyPath);
    QFETCH(bool, permissionFault);
    QFETCH(bool, deletable);

    if (permissionFault && TestSandbox::current()->runsAsSuperuser())
        QSKIP("root ignores file permissions; run the tests as an unprivileged user");

    const QString file = standInKeyFile(kKeyPath);
    const QString folder = QFileInfo(file).absolutePath();
    // An empty setup is the absent-key row: neither folder nor file is made, and the query must
    // still say deletable.
    if (!setup.isEmpty()) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(file));
    }
    if (setup == QLatin1String("read-only key"))
        makeReadOnly(file);
    else if (setup == QLatin1String("read-only folder"))
        makeReadOnly(folder);

    QCOMPARE(canDeleteRegistryKey(keyPath.toStdString()), deletable);
    // The query must neither delete nor create: the file exists exactly when the row made it.
    QCOMPARE(QFileInfo::exists(file), !setup.isEmpty());
}

void TestRemovalRights::directory_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("readOnly");
    QTest::addColumn<bool>("permissionFault");
    QTest::addColumn<bool>("deletable");

    const QStringList none;
    QTest::newRow("own folder") << "Programs/Viewer" << none << false << true;
    QTest::newRow("trailing separators") << "Programs/Viewer//" << none << false << true;
    QTest::newRow("absent folder") << "Programs/Absent" << none << false << true;
    QTest::newRow("file") << "Programs/Viewer/readme.txt" << none << false << true;
    QTest::newRow("empty") << "" << none << false << true;
    QTest::newRow("relative") << "relative/Viewer" << none << false << true;
    QTest::newRow("read-only folder") << "Programs/Viewer" << QStringList{"Programs/Viewer"} << true << false;
    QTest::newRow("read-only parent") << "Programs/Viewer" << QStringList{"Programs"} << true << false;
    QTest::newRow("read-only parent, trailing separator")
        << "Programs/Viewer/" << QStringList{"Programs"} << true << false;
    // A read-only folder inside the one asked about is expected not to change the answer.
    QTest::newRow("read-only folder inside") << "Programs/Viewer" << QStringList{"Programs/Viewer/bin"} << true
                                             << true;
    // A link goes as a link: only its own folder matters, not where it leads.
    QTest::newRow("link to a read-only folder") << "Links/Viewer" << QStringList{"Programs/Viewer"} << true << true;
    // Removing the link needs write permission on Links, which this row takes away.
    QTest::newRow("link in a read-only folder") << "Links/Viewer" << QStringList{"Links"} << true << false;
}

void TestRemovalRights::directory()
{
    QFETCH(QString, location);
    QFETCH(QStringList, readOnly);
    QFETCH(bool, permissionFault);
    QFETCH(bool, deletable);

    if (permissionFault && TestSandbox::current()->runsAsSuperuser())
        QSKIP("root ignores file permissions; run the tests as an unprivileged user");

    const QString base = m_dir->path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(base + QStringLiteral("Programs/Viewer/bin")));
    QVERIFY(QDir().mkpath(base + QStringLiteral("Links")));
    QVERIFY(writeFile(base + QStringLiteral("Programs/Viewer/readme.txt")));
    QVERIFY(QFile::link(base + QStringLiteral("Programs/Viewer"), base + QStringLiteral("Links/Viewer")));
    for (const QString &entry : readOnly)
        makeReadOnly(base + entry);
    // The listing is taken after permissions are set, so the comparison below proves the query
    // itself changed nothing, links included.
    const QMap<QString, QString> before = TestSandbox::listing(m_dir->path());

    // Empty and relative locations go through as written; the others are made absolute, e.g.
    // Programs/Viewer becomes the case folder plus /Programs/Viewer.
    const QString path = location.isEmpty() || location.startsWith(QLatin1String("relative")) ? location
                                                                                                : base + location;
    QCOMPARE(canDeleteDirectory(path.toStdString()), deletable);
    QCOMPARE(TestSandbox::listing(m_dir->path()), before);
}

void TestRemovalRights::noElevationHere()
{
    QVERIFY(!isElevated());
    // A sentinel: the call must report Unavailable without writing the exit code.
    int exitCode = 12345;
    QCOMPARE(runElevated("--elevated-run", &exitCode), ElevatedRun::Unavailable);
    QCOMPARE(exitCode, 12345);
}

UNINSTALL_TEST_MAIN(TestRemovalRights)
#include "tst_removalrights.moc"

#include "product/uninstallregistry.h"

#include "platform/registrykey.h"
#include "platform/systeminfo.h"

#include "testsandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariantMap>

using appinstaller::UninstallRegistry;
namespace platform = appinstaller::platform;

namespace {

const UninstallRegistry &registry()
{
    // Every test shares this one instance and calls only const methods on it, clearUninstallKey
    // included.
    return *UninstallRegistry::instance();
}

QString keyPathOf(const QString &keyName)
{
    return QString::fromStdString(registry().keyPath(keyName.toStdString()));
}

// On Windows the keys are the registry's own and there is no stand-in root.
bool usesStandIn()
{
    return !platform::standInRoot().isEmpty();
}

// The registry outlives the test process, so what a test writes there is removed after it.
QStringList &writtenRegistryKeys()
{
    // Lives as long as the process, so names added by any test stay until cleanup clears them; a
    // name listed twice only causes a second removal.
    static QStringList keys;
    return keys;
}

bool writeRegistryKey(const QString &keyName, const QVariantMap &values)
{
    // The name is recorded before anything is written, so even a key whose write fails partway is
    // cleaned up.
    writtenRegistryKeys().append(keyName);
    QSettings settings(keyPathOf(keyName), QSettings::NativeFormat);
    // A value written and removed again leaves the key in place, empty.
    if (values.isEmpty())
        settings.setValue(QStringLiteral("Placeholder"), 0);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    if (values.isEmpty())
        settings.remove(QStringLiteral("Placeholder"));
    settings.sync();
    // sync flushes the values, and the result is true only if no error was reported for the whole
    // write.
    return settings.status() == QSettings::NoError;
}

bool keyExists(const QString &keyName)
{
    if (usesStandIn())
        return QFile::exists(platform::standInKeyFile(keyPathOf(keyName)));
    // keyPath of an empty name is the Uninstall root with its trailing backslash; chopped(1) drops
    // that backslash so QSettings opens the root key and can list its children, matched without
    // regard to case.
    const QString root = QString::fromStdString(registry().keyPath(std::string()));
    const QSettings uninstall(root.chopped(1), QSettings::NativeFormat);
    return uninstall.childGroups().contains(keyName, Qt::CaseInsensitive);
}

// Writes a key of the stand-in, or on Windows of the registry; a name holding "/"
// is a value of a subkey.
bool writeKey(const QString &keyName, const QVariantMap &values)
{
    if (!usesStandIn())
        return writeRegistryKey(keyName, values);
    // An empty file path counts as a failure; the parent directories are created before the file
    // is written.
    const QString file = platform::standInKeyFile(keyPathOf(keyName));
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).path()))
        return false;
    // An existing but empty file stands for a key that exists with no values, as the "existing but
    // empty" row needs.
    if (values.isEmpty()) {
        QFile empty(file);
        return empty.open(QIODevice::WriteOnly);
    }
    QSettings settings(file, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QVariantMap installedAt(const QString &location)
{
    // A typical product key: a location for the tests to read back, and a DisplayName so the key
    // always holds a value.
    return {{QStringLiteral("InstallLocation"), location}, {QStringLiteral("DisplayName"), QStringLiteral("Viewer")}};
}

QString sandboxRoot()
{
    return TestSandbox::current()->root();
}

} // namespace

class TestUninstallRegistry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void uninstallRootFollowsArchitecture();
    void installedState_data();
    void installedState();
    void hostileGuidReachesNothing_data();
    void hostileGuidReachesNothing();
    void emptyGuidNamesNoKey();
    void descriptionWithoutGuidNamesNoKey();
    void clearRemovesOnlyTheProductKey();
    void clearWithoutWriteAccessLeavesKey();
    void otherProductsLocations_data();
    void otherProductsLocations();
    void tooManyOtherKeysAreNotAllRead();

private:
    // Set by clearWithoutWriteAccessLeavesKey to the key's folder and key file that it makes
    // read-only; cleanup gives back owner rights even if that test fails partway.
    QString m_lockedDir;
    QString m_lockedFile;
};

void TestUninstallRegistry::init()
{
    if (!usesStandIn())
        return;
    QVERIFY(platform::standInRoot().startsWith(sandboxRoot()));
    QVERIFY(QDir(platform::standInRoot()).removeRecursively());
}

void TestUninstallRegistry::cleanup()
{
    // Rights are restored before the recursive removal, so the read-only folder and file can be
    // deleted.
    if (!m_lockedDir.isEmpty())
        QFile::setPermissions(m_lockedDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!m_lockedFile.isEmpty())
        QFile::setPermissions(m_lockedFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_lockedDir.clear();
    m_lockedFile.clear();
    if (usesStandIn()) {
        QDir(platform::standInRoot()).removeRecursively();
        return;
    }
    // Only keys this process wrote are removed; remove(QString()) deletes every value and subkey
    // under that key's path.
    for (const QString &keyName : qAsConst(writtenRegistryKeys()))
        QSettings(keyPathOf(keyName), QSettings::NativeFormat).remove(QString());
    writtenRegistryKeys().clear();
}

void TestUninstallRegistry::uninstallRootFollowsArchitecture()
{
    const int architecture = platform::nativeProcessorArchitecture();
    // On AMD64 and IA-64 processors, the 32-bit view under Wow6432Node is expected.
    const bool wow64 = architecture == platform::ArchitectureAmd64 || architecture == platform::ArchitectureIa64;
    const QString root = QString::fromStdString(registry().uninstallRootPath());

    if (wow64) {
        QCOMPARE(root, QStringLiteral("SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"));
        // The sizes count single backslashes: 52 characters for the plain path, plus 12 for
        // "Wow6432Node\".
        QCOMPARE(root.size(), 64);
    } else {
        QCOMPARE(root, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"));
        QCOMPARE(root.size(), 52);
    }
    QCOMPARE(keyPathOf(QStringLiteral("{A1}")), QStringLiteral("HKEY_LOCAL_MACHINE\\") + root + QStringLiteral("{A1}"));
}

void TestUninstallRegistry::installedState_data()
{
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("guid");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("location");

    const QString location = QStringLiteral("C:\\Program Files\\Viewer");
    QTest::newRow("present key") << QStringLiteral("{B1}") << installedAt(location) << QStringLiteral("{B1}")
                                 << true << location;
    QTest::newRow("absent key") << QString() << QVariantMap() << QStringLiteral("{B2}") << false << QString();
    // An empty key counts as not installed. A key whose only value lies in a subkey, in the next
    // row, counts as installed but yields no location.
    QTest::newRow("existing but empty")
        << QStringLiteral("{B3}") << QVariantMap() << QStringLiteral("{B3}") << false << QString();
    QTest::newRow("values only in a subkey")
        << QStringLiteral("{B4}") << QVariantMap{{QStringLiteral("Details/InstallLocation"), location}}
        << QStringLiteral("{B4}") << true << QString();
    QTest::newRow("no InstallLocation")
        << QStringLiteral("{B5}") << QVariantMap{{QStringLiteral("DisplayName"), QStringLiteral("Viewer")}}
        << QStringLiteral("{B5}") << true << QString();
    // A number stored as InstallLocation is read back as its text, "42".
    QTest::newRow("number as InstallLocation")
        << QStringLiteral("{B6}") << QVariantMap{{QStringLiteral("InstallLocation"), 42}} << QStringLiteral("{B6}")
        << true << QStringLiteral("42");
    QTest::newRow("braces are part of the name")
        << QStringLiteral("{B7}") << installedAt(location) << QStringLiteral("{B7}") << true << location;
    // The GUID is used as the key name exactly as given: braces are neither stripped nor added
    // when looking it up.
    QTest::newRow("braces are not stripped")
        << QStringLiteral("{B8}") << installedAt(location) << QStringLiteral("B8") << false << QString();
    QTest::newRow("braces are not added")
        << QStringLiteral("B9") << installedAt(location) << QStringLiteral("{B9}") << false << QString();
}

void TestUninstallRegistry::installedState()
{
    QFETCH(QString, storedKey);
    QFETCH(QVariantMap, values);
    QFETCH(QString, guid);
    QFETCH(bool, installed);
    QFETCH(QString, location);

    // A null storedKey writes nothing, which is how the "absent key" row is set up.
    if (!storedKey.isNull())
        QVERIFY(writeKey(storedKey, values));

    // isKeyPresent and isInstalled must agree on every row.
    QCOMPARE(registry().isKeyPresent(guid.toStdString()), installed);
    QCOMPARE(registry().isInstalled(guid.toStdString()), installed);
    QCOMPARE(QString::fromStdString(registry().installLocation(guid.toStdString())), location);
}

void TestUninstallRegistry::hostileGuidReachesNothing_data()
{
    QTest::addColumn<QString>("guid");

    // Each of these names, read as a path, would reach beyond a single key under the Uninstall
    // root.
    QTest::newRow("climbs out") << QStringLiteral("..\\..\\x");
    QTest::newRow("parent") << QStringLiteral("..");
    QTest::newRow("slash") << QStringLiteral("a/b");
    QTest::newRow("dot") << QStringLiteral(".");
    // Read with "/" as a separator and empty components dropped, these would name the
    // Uninstall key itself, which holds every product.
    QTest::newRow("trailing backslash") << QStringLiteral("x\\");
    QTest::newRow("slash alone") << QStringLiteral("/");
    QTest::newRow("backslash alone") << QStringLiteral("\\");
}

void TestUninstallRegistry::hostileGuidReachesNothing()
{
    QFETCH(QString, guid);

    // Where a mapping that resolved the name as a file path would land: a key there
    // must be neither mistaken for the product's nor removed. The registry itself
    // knows no parent components, which the other product's key shows there.
    if (usesStandIn()) {
        const QString keyPath = keyPathOf(guid);
        const QString bait = QDir::cleanPath(platform::standInRoot() + QStringLiteral("/registry/")
                                             + QString(keyPath).replace(QLatin1Char('\\'), QLatin1Char('/')))
                             + QStringLiteral(".ini");
        QVERIFY(QDir().mkpath(QFileInfo(bait).path()));
        {
            QSettings settings(bait, QSettings::IniFormat);
            settings.setValue(QStringLiteral("InstallLocation"), QStringLiteral("C:\\Bait"));
        }
        QVERIFY(QFile::exists(bait));
    }
    // A neighbouring product key, which must still report its location afterwards.
    QVERIFY(writeKey(QStringLiteral("{OTHER}"), installedAt(QStringLiteral("C:\\Other"))));
    // Snapshot of every file in the sandbox; the calls below must leave it identical, so nothing
    // was created, changed or removed.
    const QMap<QString, QString> before = TestSandbox::listing(sandboxRoot());

    const std::string name = guid.toStdString();
    QVERIFY(!registry().isInstalled(name));
    QVERIFY(registry().installLocation(name).empty());
    QVERIFY(registry().readValue("InstallLocation", name).empty());
    registry().clearUninstallKey(name);

    QCOMPARE(TestSandbox::listing(sandboxRoot()), before);
    QCOMPARE(registry().installLocation("{OTHER}"), std::string("C:\\Other"));
}

void TestUninstallRegistry::emptyGuidNamesNoKey()
{
    QVERIFY(writeKey(QStringLiteral("{OTHER-1}"), installedAt(QStringLiteral("C:\\Other1"))));
    QVERIFY(writeKey(QStringLiteral("{OTHER-2}"), installedAt(QStringLiteral("C:\\Other2"))));
    const QMap<QString, QString> before = TestSandbox::listing(sandboxRoot());

    // keyPath of an empty name is the Uninstall root itself, which holds both other keys; none of
    // these calls may treat it as a product key or clear it.
    QVERIFY(!registry().isKeyPresent(std::string()));
    QVERIFY(!registry().isInstalled(std::string()));
    QVERIFY(registry().installLocation(std::string()).empty());
    QVERIFY(registry().readValue("InstallLocation", std::string()).empty());
    registry().clearUninstallKey(std::string());

    QCOMPARE(TestSandbox::listing(sandboxRoot()), before);
    QVERIFY(registry().isInstalled("{OTHER-1}"));
    QVERIFY(registry().isInstalled("{OTHER-2}"));
}

void TestUninstallRegistry::descriptionWithoutGuidNamesNoKey()
{
    // The GUID-less overloads must find no GUID to act on; an AppConfig.xml beside the executable
    // would break that premise, so the test skips.
    if (QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/AppConfig.xml")))
        QSKIP("a setup description lies beside the test executable");

    QVERIFY(writeKey(QStringLiteral("{OTHER-1}"), installedAt(QStringLiteral("C:\\Other1"))));
    const QMap<QString, QString> before = TestSandbox::listing(sandboxRoot());

    QVERIFY(!registry().isInstalled());
    QVERIFY(registry().installLocation().empty());
    registry().clearUninstallKey();

    QCOMPARE(TestSandbox::listing(sandboxRoot()), before);
}

void TestUninstallRegistry::clearRemovesOnlyTheProductKey()
{
    QVariantMap values = installedAt(QStringLiteral("C:\\Viewer"));
    // The subkey value gives the product key a child, so clearing must remove the whole tree and
    // not only its values.
    values.insert(QStringLiteral("Details/Publisher"), QStringLiteral("Maker"));
    QVERIFY(writeKey(QStringLiteral("{C1}"), values));
    QVERIFY(writeKey(QStringLiteral("{C2}"), installedAt(QStringLiteral("C:\\Other"))));
    QVERIFY(registry().isInstalled("{C1}"));

    registry().clearUninstallKey("{C1}");

    QVERIFY(!registry().isInstalled("{C1}"));
    QVERIFY(registry().installLocation("{C1}").empty());
    // keyExists checks that the key itself is gone, not just its values, while the neighbour {C2}
    // stays with its location.
    QVERIFY(!keyExists(QStringLiteral("{C1}")));
    QVERIFY(keyExists(QStringLiteral("{C2}")));
    QCOMPARE(registry().installLocation("{C2}"), std::string("C:\\Other"));
}

void TestUninstallRegistry::clearWithoutWriteAccessLeavesKey()
{
    if (!usesStandIn())
        QSKIP("on Windows the rights to a key come from its access control list, which this test "
              "cannot take away (and Wine does not enforce)");
    if (TestSandbox::current()->runsAsSuperuser())
        QSKIP("permissions do not bind the superuser");

    QVERIFY(writeKey(QStringLiteral("{R1}"), installedAt(QStringLiteral("C:\\Viewer"))));
    m_lockedFile = platform::standInKeyFile(keyPathOf(QStringLiteral("{R1}")));
    m_lockedDir = QFileInfo(m_lockedFile).path();
    // The key file becomes read-only and its folder loses its write right, so the file can be
    // neither rewritten nor removed from the folder.
    QVERIFY(QFile::setPermissions(m_lockedFile, QFileDevice::ReadOwner));
    QVERIFY(QFile::setPermissions(m_lockedDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    // A clear that cannot write must leave the key readable with its values as before.
    registry().clearUninstallKey("{R1}");

    QVERIFY(QFile::exists(m_lockedFile));
    QVERIFY(registry().isInstalled("{R1}"));
    QCOMPARE(registry().installLocation("{R1}"), std::string("C:\\Viewer"));
}

// The locations that other products' keys record, which the uninstall must not take
// for the product's. Keys are written as "name=location"; a name holding "/" is a
// value of a subkey, "name=" a key without a location.
void TestUninstallRegistry::otherProductsLocations_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QStringList>("locations");

    QTest::newRow("no other key") << QStringList{QStringLiteral("{OWN}=C:\\Viewer")} << QStringLiteral("{OWN}")
                                  << QStringList();
    QTest::newRow("two others beside the product's")
        << QStringList{QStringLiteral("{OWN}=C:\\Viewer"), QStringLiteral("{A}=C:\\A"), QStringLiteral("{B}=D:\\B")}
        << QStringLiteral("{OWN}") << QStringList{QStringLiteral("C:\\A"), QStringLiteral("D:\\B")};
    // The product's own GUID is matched without regard to case, so {own} is still left out.
    QTest::newRow("the product's key in another case is the product's")
        << QStringList{QStringLiteral("{own}=C:\\Viewer"), QStringLiteral("{A}=C:\\A")} << QStringLiteral("{OWN}")
        << QStringList{QStringLiteral("C:\\A")};
    // Only a top-level InstallLocation counts: {A} has none and {C} has one only in Sub, so
    // neither adds a location.
    QTest::newRow("keys without a location, or with it only in a subkey")
        << QStringList{QStringLiteral("{A}="), QStringLiteral("{B}=C:\\B"), QStringLiteral("{C}/Sub=C:\\C")}
        << QStringLiteral("{OWN}") << QStringList{QStringLiteral("C:\\B")};
    // With an empty GUID nothing is left out, and every other key's location is returned.
    QTest::newRow("no product key of our own") << QStringList{QStringLiteral("{A}=C:\\A")} << QString()
                                               << QStringList{QStringLiteral("C:\\A")};
}

void TestUninstallRegistry::otherProductsLocations()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, guid);
    QFETCH(QStringList, locations);
    for (const QString &key : keys) {
        // Each entry is split at its first "=", and the name at its first "/". For example,
        // "{C}/Sub=C:\C" writes key {C} with Sub/InstallLocation set to C:\C; DisplayName keeps
        // every key holding a value even without a location.
        const QString name = key.section(QLatin1Char('='), 0, 0);
        const QString location = key.section(QLatin1Char('='), 1);
        const QString keyName = name.section(QLatin1Char('/'), 0, 0);
        const QString subkey = name.section(QLatin1Char('/'), 1);
        QVariantMap values{{QStringLiteral("DisplayName"), keyName}};
        if (!location.isEmpty())
            values.insert(subkey.isEmpty() ? QStringLiteral("InstallLocation") : subkey + QStringLiteral("/InstallLocation"),
                          location);
        QVERIFY(writeKey(keyName, values));
    }

    bool complete = false;
    const std::vector<std::string> found = registry().otherInstallLocations(guid.toStdString(), &complete);
    QStringList actual;
    for (const std::string &location : found)
        actual.append(QString::fromStdString(location));
    // Sorted so the comparison does not depend on the order in which keys are enumerated; each row
    // lists its expected locations already sorted.
    actual.sort();
    QCOMPARE(actual, locations);
    // complete reports whether every other key was read, and in each of these rows it must be
    // true.
    QVERIFY(complete);
}

void TestUninstallRegistry::tooManyOtherKeysAreNotAllRead()
{
    // index runs from 0 to kMaxOtherKeys inclusive, so one key more than the limit is written,
    // e.g. 101 keys for a limit of 100.
    for (int index = 0; index <= UninstallRegistry::kMaxOtherKeys; ++index)
        QVERIFY(writeKey(QStringLiteral("{K%1}").arg(index), {}));
    bool complete = true;
    // These keys hold no values, so the list is empty either way; only complete shows that the
    // limit was exceeded.
    QVERIFY(registry().otherInstallLocations("{OWN}", &complete).empty());
    QVERIFY(!complete);

    {
        // Clearing one key brings the count back to exactly kMaxOtherKeys, which is read in full;
        // the inner scope ends surplus's lifetime before the key is checked.
        platform::RegistryKey surplus(keyPathOf(QStringLiteral("{K0}")));
        surplus.clear();
    }
    QVERIFY(!keyExists(QStringLiteral("{K0}")));
    QVERIFY(registry().otherInstallLocations("{OWN}", &complete).empty());
    QVERIFY(complete);
}

UNINSTALL_TEST_MAIN(TestUninstallRegistry)

#include "tst_uninstallregistry.moc"

/*
 * Tests RegistryKey, which reads and clears an uninstall key named by its registry path, in two
 * settings. When standInRoot() is empty the key is the Windows registry's, written through
 * QSettings in NativeFormat. Otherwise it is an INI file under standInRoot(), whose path
 * standInKeyFile derives from the key path. The helpers write keys the same way in both settings,
 * so most tests run in both, and those about files alone skip on Windows. init wipes the file tree
 * before each test, cleanup deletes the test's registry key and gives back any permission taken,
 * and tests check both what RegistryKey reports and that the sandbox listing stays unchanged where
 * nothing may be written.
 */
#include "platform/registrykey.h"
#include "testsandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <memory>

using appinstaller::platform::RegistryKey;
using appinstaller::platform::standInKeyFile;
using appinstaller::platform::standInRoot;

namespace {

// Ends in a backslash so that a key name appended makes a full path; keyExists chops it to name
// the Uninstall key itself.
const QString kUninstallPath =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
// Mirrors kUninstallPath below the file root, each backslash becoming a directory separator, as
// the keyPathMapsToFile rows expect.
const QString kUninstallDir =
    QStringLiteral("registry/HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/");

// QSettings keeps parsed files per process and trusts them while size and time
// stamp match, so every test works on a key name of its own.
QString uniqueKeyName()
{
    // For the row "plain UTF-8 text" of nonAsciiValueReadsBack this yields
    // "{nonAsciiValueReadsBack}plain-UTF-8-text"; tests without data get the braced function name
    // alone.
    QString name = QStringLiteral("{%1}").arg(QString::fromLatin1(QTest::currentTestFunction()));
    if (QTest::currentDataTag())
        name += QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    return name;
}

// On Windows the keys are the registry's own and there is no stand-in root.
bool usesStandIn()
{
    return !standInRoot().isEmpty();
}

const char kStandInOnly[] = "where Windows is absent a key is a file; on Windows the registry has no such file";

QString keyFileOf(const QString &keyName)
{
    // A key named "{x}" maps to
    // <root>/registry/HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/{x}.ini.
    return standInRoot() + QLatin1Char('/') + kUninstallDir + keyName + QStringLiteral(".ini");
}

// Writes a key the way the installer's tools do: through QSettings, into the
// stand-in's INI file or, on Windows, into the registry.
std::unique_ptr<QSettings> keySettings(const QString &keyName)
{
    if (usesStandIn())
        return std::make_unique<QSettings>(keyFileOf(keyName), QSettings::IniFormat);
    return std::make_unique<QSettings>(kUninstallPath + keyName, QSettings::NativeFormat);
}

void writeSettings(QSettings &settings, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    // sync writes the values out now, so a RegistryKey made afterwards reads them, and write
    // errors show up in status() only after it.
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

void writeKey(const QString &file, const QVariantMap &values)
{
    // Writes to any INI path given, which lets tests place bait files outside the key directory
    // and keys they then lock.
    QSettings settings(file, QSettings::IniFormat);
    writeSettings(settings, values);
}

void writeNamedKey(const QString &keyName, const QVariantMap &values)
{
    writeSettings(*keySettings(keyName), values);
}

bool keyExists(const QString &keyName)
{
    if (usesStandIn())
        return QFileInfo::exists(keyFileOf(keyName));
    // Registry key names ignore case, so the match does too.
    const QSettings uninstall(kUninstallPath.chopped(1), QSettings::NativeFormat);
    return uninstall.childGroups().contains(keyName, Qt::CaseInsensitive);
}

void writeRawFile(const QString &file, const QByteArray &contents)
{
    // init removed the whole root, so the parent directories must be made first.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Bytes are written as given, with no QSettings encoding, so a test can make an empty file or
    // plain UTF-8 text.
    QCOMPARE(out.write(contents), qint64(contents.size()));
}

} // namespace

class TestRegistryKey : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rootIsBelowDataHome();
    void keyPathMapsToFile_data();
    void keyPathMapsToFile();
    void readsValuesOfPresentKey();
    void absentKeyIsEmptyAndCreatesNothing();
    void valuesOnlyInSubkeyArePresent();
    void emptyFileHoldsNoValues();
    void nonTextValueReadsAsDigits();
    void nonAsciiValueReadsBack_data();
    void nonAsciiValueReadsBack();
    void clearRemovesKey();
    void clearOfAbsentKeyCreatesNothing();
    void clearWithoutWriteAccessKeepsKey_data();
    void clearWithoutWriteAccessKeepsKey();
    void hostilePathTouchesNothing_data();
    void hostilePathTouchesNothing();

private:
    // Set by the permission test and restored in cleanup, because a failing check in that test
    // returns before it could restore anything itself.
    QString m_readOnlyPath;
};

void TestRegistryKey::init()
{
    // Each test starts with no files, which also lets tests check that the root itself was never
    // created.
    if (usesStandIn())
        QVERIFY(QDir(standInRoot()).removeRecursively());
}

void TestRegistryKey::cleanup()
{
    // The registry outlives the test process; the sandbox's files do not.
    if (!usesStandIn())
        keySettings(uniqueKeyName())->remove(QString());
    if (!m_readOnlyPath.isEmpty()) {
        // Owner read, write and execute are enough for the next init to delete the entry, whether
        // it is the locked directory or the locked file.
        QFile::setPermissions(m_readOnlyPath,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_readOnlyPath.clear();
    }
}

void TestRegistryKey::rootIsBelowDataHome()
{
    if (!usesStandIn())
        QSKIP(kStandInOnly);
    QCOMPARE(standInRoot(), TestSandbox::current()->dataHome() + QStringLiteral("/appinstaller"));
}

void TestRegistryKey::keyPathMapsToFile_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QString>("relativeFile");

    QTest::newRow("plain key") << kUninstallPath + QStringLiteral("Product") << kUninstallDir + QStringLiteral("Product.ini");
    QTest::newRow("braced GUID") << kUninstallPath + QStringLiteral("{ABC-123}")
                                 << kUninstallDir + QStringLiteral("{ABC-123}.ini");
    QTest::newRow("64-bit view")
        << QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P")
        << QStringLiteral("registry/HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/Microsoft/Windows/CurrentVersion/Uninstall/P.ini");
    QTest::newRow("spaces and dots inside a name") << kUninstallPath + QStringLiteral("My Product 1.0")
                                                   << kUninstallDir + QStringLiteral("My Product 1.0.ini");
    QTest::newRow("non-ASCII name") << kUninstallPath + QStringLiteral("产品") << kUninstallDir + QStringLiteral("产品.ini");

    // Every row below expects an empty path: any "." or ".." component, a slash inside a
    // component, an empty component from doubled, leading or trailing backslashes, or an empty
    // path.
    QTest::newRow("parent components") << QStringLiteral("..\\..\\x") << QString();
    QTest::newRow("parent component inside") << kUninstallPath + QStringLiteral("..\\x") << QString();
    QTest::newRow("slash in a component") << kUninstallPath + QStringLiteral("a/b") << QString();
    QTest::newRow("dot component") << kUninstallPath + QStringLiteral(".") << QString();
    QTest::newRow("empty path") << QString() << QString();
    QTest::newRow("trailing backslash") << kUninstallPath << QString();
    QTest::newRow("doubled backslash") << QStringLiteral("HKEY_LOCAL_MACHINE\\\\SOFTWARE") << QString();
    QTest::newRow("leading backslash") << QStringLiteral("\\HKEY_LOCAL_MACHINE") << QString();
}

void TestRegistryKey::keyPathMapsToFile()
{
    QFETCH(QString, keyPath);
    QFETCH(QString, relativeFile);
    if (!usesStandIn())
        QSKIP(kStandInOnly);

    // An empty expectation stays empty rather than becoming the root plus a slash.
    const QString expected = relativeFile.isEmpty() ? QString() : standInRoot() + QLatin1Char('/') + relativeFile;
    QCOMPARE(standInKeyFile(keyPath), expected);
}

void TestRegistryKey::readsValuesOfPresentKey()
{
    const QString name = uniqueKeyName();
    writeNamedKey(name, {{QStringLiteral("InstallLocation"), QStringLiteral("/opt/Product")},
                         {QStringLiteral("DisplayName"), QStringLiteral("Product")}});

    const RegistryKey key(kUninstallPath + name);
    // Sorted, since the order allKeys returns is not the one written.
    QStringList keys = key.allKeys();
    keys.sort();
    QCOMPARE(keys, QStringList({QStringLiteral("DisplayName"), QStringLiteral("InstallLocation")}));
    QCOMPARE(key.value(QStringLiteral("InstallLocation")), QVariant(QStringLiteral("/opt/Product")));
    QVERIFY(!key.value(QStringLiteral("UninstallString")).isValid());
}

void TestRegistryKey::absentKeyIsEmptyAndCreatesNothing()
{
    const QString sandbox = TestSandbox::current()->root();
    // Listing before and after proves that constructing and reading an absent key creates no file
    // or directory.
    const auto before = TestSandbox::listing(sandbox);
    {
        const RegistryKey key(kUninstallPath + uniqueKeyName());
        QVERIFY(key.allKeys().isEmpty());
        QVERIFY(!key.value(QStringLiteral("InstallLocation")).isValid());
    }
    QCOMPARE(TestSandbox::listing(sandbox), before);
    QVERIFY(!keyExists(uniqueKeyName()));
    if (usesStandIn())
        QVERIFY(!QFileInfo::exists(standInRoot()));
}

void TestRegistryKey::valuesOnlyInSubkeyArePresent()
{
    const QString name = uniqueKeyName();
    writeNamedKey(name, {{QStringLiteral("Sub/Value"), QStringLiteral("x")}});

    const RegistryKey key(kUninstallPath + name);
    // The subkey's value is reported by its slash path, while "Value" alone is not found at the
    // top level.
    QCOMPARE(key.allKeys(), QStringList(QStringLiteral("Sub/Value")));
    QVERIFY(!key.value(QStringLiteral("Value")).isValid());
}

void TestRegistryKey::emptyFileHoldsNoValues()
{
    if (!usesStandIn())
        QSKIP(kStandInOnly);
    const QString name = uniqueKeyName();
    // A zero-byte file is a present key with no values; reading it must not delete it, as the
    // check below shows.
    writeRawFile(keyFileOf(name), QByteArray());

    {
        const RegistryKey key(kUninstallPath + name);
        QVERIFY(key.allKeys().isEmpty());
    }
    QVERIFY(QFileInfo::exists(keyFileOf(name)));
}

void TestRegistryKey::nonTextValueReadsAsDigits()
{
    const QString name = uniqueKeyName();
    // Stored as an integer, yet read back it must convert to the text "40960".
    writeNamedKey(name, {{QStringLiteral("EstimatedSize"), 40960}});

    const RegistryKey key(kUninstallPath + name);
    const QVariant size = key.value(QStringLiteral("EstimatedSize"));
    QVERIFY(size.isValid());
    QCOMPARE(size.toString(), QStringLiteral("40960"));
}

void TestRegistryKey::nonAsciiValueReadsBack_data()
{
    QTest::addColumn<bool>("throughQSettings");

    // One row writes through QSettings in its own encoding; the other writes UTF-8 bytes straight
    // under [General], and both must read back as the same text.
    QTest::newRow("escaped by QSettings") << true;
    QTest::newRow("plain UTF-8 text") << false;
}

void TestRegistryKey::nonAsciiValueReadsBack()
{
    QFETCH(bool, throughQSettings);

    if (!throughQSettings && !usesStandIn())
        QSKIP(kStandInOnly);

    const QString location = QStringLiteral("/opt/产品 Ünïcode");
    const QString name = uniqueKeyName();
    if (throughQSettings)
        writeNamedKey(name, {{QStringLiteral("InstallLocation"), location}});
    else
        writeRawFile(keyFileOf(name), "[General]\nInstallLocation=" + location.toUtf8() + '\n');

    const RegistryKey key(kUninstallPath + name);
    QCOMPARE(key.value(QStringLiteral("InstallLocation")).toString(), location);
}

void TestRegistryKey::clearRemovesKey()
{
    const QString name = uniqueKeyName();
    writeNamedKey(name, {{QStringLiteral("InstallLocation"), QStringLiteral("/opt/Product")},
                         {QStringLiteral("Sub/Value"), QStringLiteral("x")}});
    {
        RegistryKey key(kUninstallPath + name);
        // The two are the top-level value and the subkey's value.
        QCOMPARE(key.allKeys().size(), 2);
        key.clear();
        QVERIFY(key.allKeys().isEmpty());
        QVERIFY(!key.value(QStringLiteral("InstallLocation")).isValid());
    }
    // Clearing removes the key itself, and reading it again must not bring it back.
    QVERIFY(!keyExists(name));
    QVERIFY(RegistryKey(kUninstallPath + name).allKeys().isEmpty());
    QVERIFY(!keyExists(name));
}

void TestRegistryKey::clearOfAbsentKeyCreatesNothing()
{
    const QString sandbox = TestSandbox::current()->root();
    const auto before = TestSandbox::listing(sandbox);
    {
        RegistryKey key(kUninstallPath + uniqueKeyName());
        key.clear();
    }
    QCOMPARE(TestSandbox::listing(sandbox), before);
    QVERIFY(!keyExists(uniqueKeyName()));
}

void TestRegistryKey::clearWithoutWriteAccessKeepsKey_data()
{
    QTest::addColumn<bool>("lockDirectory");

    QTest::newRow("read-only directory") << true;
    QTest::newRow("read-only file") << false;
}

void TestRegistryKey::clearWithoutWriteAccessKeepsKey()
{
    QFETCH(bool, lockDirectory);
    if (!usesStandIn())
        QSKIP("on Windows the rights to a key come from its access control list, which this test "
              "cannot take away (and Wine does not enforce)");
    if (TestSandbox::current()->runsAsSuperuser())
        QSKIP("root may write whatever the permissions say");

    const QString name = uniqueKeyName();
    const QString file = keyFileOf(name);
    writeKey(file, {{QStringLiteral("InstallLocation"), QStringLiteral("/opt/Product")}});
    // The directory row keeps the file from being deleted; the file row keeps the file from being
    // rewritten.
    m_readOnlyPath = lockDirectory ? QFileInfo(file).absolutePath() : file;
    QVERIFY(QFile::setPermissions(m_readOnlyPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        RegistryKey key(kUninstallPath + name);
        key.clear();
        // After a failed clear the same object still reports the value it had.
        QCOMPARE(key.allKeys(), QStringList(QStringLiteral("InstallLocation")));
    }
    QVERIFY(QFileInfo::exists(file));
    // A fresh object confirms that the file's contents survived unchanged.
    const RegistryKey key(kUninstallPath + name);
    QCOMPARE(key.allKeys(), QStringList(QStringLiteral("InstallLocation")));
    QCOMPARE(key.value(QStringLiteral("InstallLocation")).toString(), QStringLiteral("/opt/Product"));
}

void TestRegistryKey::hostilePathTouchesNothing_data()
{
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QString>("bait");

    // Each bait is the file a naive joining of the components would reach.
    QTest::newRow("parent component") << kUninstallPath + QStringLiteral("..\\Bait")
                                      << kUninstallDir + QStringLiteral("../Bait.ini");
    QTest::newRow("leading parents") << QStringLiteral("..\\..\\Bait") << QStringLiteral("registry/../../Bait.ini");
    QTest::newRow("slash in a component") << kUninstallPath + QStringLiteral("a/Bait")
                                          << kUninstallDir + QStringLiteral("a/Bait.ini");
    // cleanPath drops the "." component, so this bait sits directly in the Uninstall directory.
    QTest::newRow("dot component") << kUninstallPath + QStringLiteral(".\\Bait")
                                   << kUninstallDir + QStringLiteral("Bait.ini");
    // Without a key name the naive file would be Uninstall.ini beside the Uninstall directory.
    QTest::newRow("Uninstall root") << kUninstallPath << kUninstallDir.chopped(1) + QStringLiteral(".ini");
    QTest::newRow("empty path") << QString() << QStringLiteral("registry/.ini");
}

void TestRegistryKey::hostilePathTouchesNothing()
{
    QFETCH(QString, keyPath);
    QFETCH(QString, bait);
    if (!usesStandIn())
        QSKIP("on Windows a key path is the registry's to interpret; no path can reach a file");

    // cleanPath resolves "..", so "registry/../../Bait.ini" lands as Bait.ini in the parent
    // directory of the root.
    const QString baitFile = QDir::cleanPath(standInRoot() + QLatin1Char('/') + bait);
    writeKey(baitFile, {{QStringLiteral("InstallLocation"), QStringLiteral("/opt/Other")}});
    QVERIFY(QFileInfo::exists(baitFile));

    const QString sandbox = TestSandbox::current()->root();
    // Taken after the bait is written, so reading and clearing must neither change nor delete it.
    const auto before = TestSandbox::listing(sandbox);
    {
        RegistryKey key(keyPath);
        QVERIFY(key.allKeys().isEmpty());
        QVERIFY(!key.value(QStringLiteral("InstallLocation")).isValid());
        key.clear();
    }
    QCOMPARE(TestSandbox::listing(sandbox), before);
    // standInKeyFile yields an empty path for every one of these key paths.
    QVERIFY(standInKeyFile(keyPath).isEmpty());
}

UNINSTALL_TEST_MAIN(TestRegistryKey)

#include "tst_registrykey.moc"

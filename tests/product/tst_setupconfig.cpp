/*
 * Tests how SetupConfig reads an XML setup description into its record. Each data row writes one
 * file into a temporary directory, loads it with SetupConfig::fromFile, flattens the result with
 * fieldsOf, and compares only the fields that row names. initTestCase sets the locale codec to
 * UTF-8 for the whole run and cleanupTestCase restores it, because how SoftwareNameCH is read
 * depends on that codec. Two tests switch the codec to ISO-8859-1 around a single load, which
 * makes the 8-bit form of that name and its QString form differ. The last test checks that
 * instance hands back the same object on every call.
 */
#include "product/setupconfig.h"

#include "testsandbox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QVariantMap>

using appinstaller::SetupComponent;
using appinstaller::SetupConfig;

namespace {

// Wraps the given elements in an XML declaration and an AppConfig root, so a row states only the
// elements it tests. The body is pasted byte for byte, so it must already be UTF-8 to match the
// declared encoding.
QByteArray description(const QByteArray &body)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppConfig>\n") + body
           + QByteArrayLiteral("\n</AppConfig>\n");
}

// Every field of the record under one name, so that a row can state only the
// fields it is about; components read as "name=filePath".
QVariantMap fieldsOf(const SetupConfig &config)
{
    // Each component becomes one string, so comparing QStringLists checks both the order and the
    // content; a component without a file path reads as "two=", as in the components row.
    QStringList components;
    const QList<SetupComponent> list = config.components();
    for (const SetupComponent &component : list)
        components << component.name + QLatin1Char('=') + component.filePath;

    // softwareNameCH goes through fromLocal8Bit because the record holds it in the locale's 8-bit
    // encoding, while the other strings are taken as UTF-8. translator and versionType stay ints,
    // so rows compare them with int values.
    return {
        {QStringLiteral("guid"), QString::fromStdString(config.guid())},
        {QStringLiteral("programName"), QString::fromStdString(config.programName())},
        {QStringLiteral("softwareNameEN"), QString::fromStdString(config.softwareNameEN())},
        {QStringLiteral("softwareNameCH"), QString::fromLocal8Bit(config.softwareNameCH().c_str())},
        {QStringLiteral("installPath"), QString::fromStdString(config.installPath())},
        {QStringLiteral("version"), QString::fromStdString(config.version())},
        {QStringLiteral("companyName"), QString::fromStdString(config.companyName())},
        {QStringLiteral("legalCopyright"), QString::fromStdString(config.legalCopyright())},
        {QStringLiteral("settingFile"), QString::fromStdString(config.settingFile())},
        {QStringLiteral("translator"), config.translator()},
        {QStringLiteral("versionType"), config.versionType()},
        {QStringLiteral("components"), components},
    };
}

// Renders a value for a failure message; string lists are joined with "|" so the components field
// prints on one line, e.g. one=bin\one.dll|two=|three=bin\three.dll.
QString shown(const QVariant &value)
{
    return value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char('|')) : value.toString();
}

const QString kDefaultName = QStringLiteral("Raruz Evereruzozive");

} // namespace

class TestSetupConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsDescription_data();
    void readsDescription();
    void softwareNameCHUsesLocalEncoding();
    void softwareNameCHTextKeepsEveryCharacter_data();
    void softwareNameCHTextKeepsEveryCharacter();
    void instanceIsCreatedOnce();

private:
    QString writeDescription(const QByteArray &content);

    // Holds the single AppConfig.xml that every row rewrites in turn.
    QTemporaryDir m_dir;
    // The locale codec found at start, put back in cleanupTestCase so that later code in the
    // process sees the host's own codec.
    QTextCodec *m_localeCodec = nullptr;
};

void TestSetupConfig::initTestCase()
{
    // Every row writes into this directory, so the run stops here if it is not usable.
    QVERIFY(m_dir.isValid());
    m_localeCodec = QTextCodec::codecForLocale();
    // With UTF-8 as the locale codec, fromLocal8Bit in fieldsOf and the config's own 8-bit form of
    // SoftwareNameCH agree on non-ASCII rows, whatever the host's locale is.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void TestSetupConfig::cleanupTestCase()
{
    QTextCodec::setCodecForLocale(m_localeCodec);
}

QString TestSetupConfig::writeDescription(const QByteArray &content)
{
    QString path = m_dir.filePath(QStringLiteral("AppConfig.xml"));
    // The old file is removed first, so a null content leaves no file at all; that is how the
    // "missing file" row gets a description that does not exist, while still receiving a path. An
    // empty return means the open failed or the write was short, which callers reject.
    QFile::remove(path);
    if (content.isNull())
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void TestSetupConfig::readsDescription_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVariantMap>("expected");

    // With no file, every string is empty and both numbers are 0; unlike the malformed row,
    // softwareNameEN does not fall back to the default name here.
    QTest::newRow("missing file")
        << QByteArray()
        << QVariantMap{{QStringLiteral("guid"), QString()},
                       {QStringLiteral("programName"), QString()},
                       {QStringLiteral("softwareNameEN"), QString()},
                       {QStringLiteral("softwareNameCH"), QString()},
                       {QStringLiteral("installPath"), QString()},
                       {QStringLiteral("version"), QString()},
                       {QStringLiteral("translator"), 0},
                       {QStringLiteral("versionType"), 0},
                       {QStringLiteral("components"), QStringList()}};

    QTest::newRow("full description")
        << description("<GUID>{6F1A2B3C-0000-4D5E-8F90-ABCDEF012345}</GUID>"
                       "<Translator>3</Translator><VersionType>2</VersionType>"
                       "<SoftwareNameEN>Viewer</SoftwareNameEN><SoftwareNameCH>Viewer CH</SoftwareNameCH>"
                       "<SettingFile>setting.ini</SettingFile><Version>4.1.0</Version>"
                       "<CompanyName>Maker</CompanyName><LegalCopyright>(c) Maker</LegalCopyright>"
                       "<InstallPath>E:\\Tools\\</InstallPath><ProgramName>Viewer.exe</ProgramName>"
                       "<Components><Core><Name>core</Name><FilePath>core.dll</FilePath></Core></Components>")
        << QVariantMap{{QStringLiteral("guid"), QStringLiteral("{6F1A2B3C-0000-4D5E-8F90-ABCDEF012345}")},
                       {QStringLiteral("translator"), 3},
                       {QStringLiteral("versionType"), 2},
                       {QStringLiteral("softwareNameEN"), QStringLiteral("Viewer")},
                       {QStringLiteral("softwareNameCH"), QStringLiteral("Viewer CH")},
                       {QStringLiteral("settingFile"), QStringLiteral("setting.ini")},
                       {QStringLiteral("version"), QStringLiteral("4.1.0")},
                       {QStringLiteral("companyName"), QStringLiteral("Maker")},
                       {QStringLiteral("legalCopyright"), QStringLiteral("(c) Maker")},
                       {QStringLiteral("installPath"), QStringLiteral("E:\\Tools\\Viewer")},
                       {QStringLiteral("programName"), QStringLiteral("Viewer.exe")},
                       {QStringLiteral("components"), QStringList{QStringLiteral("core=core.dll")}}};

    QTest::newRow("malformed XML")
        << QByteArray("<AppConfig><GUID>{A}</GUID><ProgramName>Viewer.exe</Broken>")
        << QVariantMap{{QStringLiteral("softwareNameEN"), kDefaultName},
                       {QStringLiteral("installPath"), QStringLiteral("C:\\Program Files\\") + kDefaultName},
                       {QStringLiteral("translator"), 0},
                       {QStringLiteral("components"), QStringList()}};

    // These four rows pin down how an element's text is found: CDATA counts as text, a comment or
    // child element before the text is skipped, and GUID is found at any depth below the root.
    QTest::newRow("CDATA GUID")
        << description("<GUID><![CDATA[{C0FFEE}]]></GUID>")
        << QVariantMap{{QStringLiteral("guid"), QStringLiteral("{C0FFEE}")}};

    QTest::newRow("comment before the text")
        << description("<GUID><!-- written by the installer -->{C1}</GUID>")
        << QVariantMap{{QStringLiteral("guid"), QStringLiteral("{C1}")}};

    QTest::newRow("child element before the text")
        << description("<GUID><Part>inner</Part>{C2}</GUID>")
        << QVariantMap{{QStringLiteral("guid"), QStringLiteral("{C2}")}};

    QTest::newRow("nested elements")
        << description("<Product><Identity><GUID>{C3}</GUID></Identity></Product>")
        << QVariantMap{{QStringLiteral("guid"), QStringLiteral("{C3}")}};

    // White space alone counts as no value: GUID reads empty and SoftwareNameEN falls back to the
    // default name, while text that holds other characters is kept untrimmed, as the next row
    // shows.
    QTest::newRow("white space only")
        << description("<GUID>  \n\t </GUID><SoftwareNameEN>   </SoftwareNameEN>")
        << QVariantMap{{QStringLiteral("guid"), QString()},
                       {QStringLiteral("softwareNameEN"), kDefaultName}};

    QTest::newRow("text kept untrimmed")
        << description("<ProgramName>  Viewer.exe </ProgramName>")
        << QVariantMap{{QStringLiteral("programName"), QStringLiteral("  Viewer.exe ")}};

    // Loose text and comments between the children are ignored. Each child of Components is one
    // component whatever its tag, Name and FilePath may come in either order, and a missing
    // FilePath reads as empty.
    QTest::newRow("components")
        << description("<Components>loose text"
                       "<First><Name>one</Name><FilePath>bin\\one.dll</FilePath></First>"
                       "<!-- no file for the second -->"
                       "<Second><Name>two</Name></Second>more text"
                       "<Third><FilePath>bin\\three.dll</FilePath><Name>three</Name></Third>"
                       "</Components>")
        << QVariantMap{{QStringLiteral("components"),
                        QStringList{QStringLiteral("one=bin\\one.dll"), QStringLiteral("two="),
                                    QStringLiteral("three=bin\\three.dll")}}};

    QTest::newRow("default name")
        << description("<GUID>{C4}</GUID>")
        << QVariantMap{{QStringLiteral("softwareNameEN"), kDefaultName},
                       {QStringLiteral("installPath"), QStringLiteral("C:\\Program Files\\") + kDefaultName}};

    QTest::newRow("empty name element")
        << description("<SoftwareNameEN/>")
        << QVariantMap{{QStringLiteral("softwareNameEN"), kDefaultName}};

    QTest::newRow("install path joined")
        << description("<InstallPath>D:\\Apps\\</InstallPath><SoftwareNameEN>Viewer</SoftwareNameEN>")
        << QVariantMap{{QStringLiteral("installPath"), QStringLiteral("D:\\Apps\\Viewer")}};

    // Without InstallPath, or with it empty as in the next row, the base is C:\Program Files\, so
    // Viewer gives C:\Program Files\Viewer.
    QTest::newRow("install path missing")
        << description("<SoftwareNameEN>Viewer</SoftwareNameEN>")
        << QVariantMap{{QStringLiteral("installPath"), QStringLiteral("C:\\Program Files\\Viewer")}};

    QTest::newRow("install path empty")
        << description("<InstallPath></InstallPath><SoftwareNameEN>Viewer</SoftwareNameEN>")
        << QVariantMap{{QStringLiteral("installPath"), QStringLiteral("C:\\Program Files\\Viewer")}};

    // The first Version element in document order is taken, even one inside a component, so 2.0
    // wins over the top-level 1.0.
    QTest::newRow("earlier Version wins")
        << description("<Components><Core><Name>core</Name><Version>2.0</Version></Core></Components>"
                       "<Version>1.0</Version>")
        << QVariantMap{{QStringLiteral("version"), QStringLiteral("2.0")}};

    // Text that is not a number reads as 0 and does not disturb neighbouring fields, as
    // VersionType 12 shows.
    QTest::newRow("non-numeric Translator")
        << description("<Translator>two</Translator><VersionType>12</VersionType>")
        << QVariantMap{{QStringLiteral("translator"), 0}, {QStringLiteral("versionType"), 12}};

    // Written as UTF-8 and read under the UTF-8 locale codec set in initTestCase, so the QString
    // built in fieldsOf keeps every character.
    const QString chineseName = QStringLiteral(u"\u67e5\u770b\u5668\u00b7\u6d4b\u8bd5");
    QTest::newRow("non-ASCII SoftwareNameCH")
        << description("<SoftwareNameCH>" + chineseName.toUtf8() + "</SoftwareNameCH>")
        << QVariantMap{{QStringLiteral("softwareNameCH"), chineseName}};
}

void TestSetupConfig::readsDescription()
{
    QFETCH(QByteArray, content);
    QFETCH(QVariantMap, expected);

    const QString path = writeDescription(content);
    QVERIFY(!path.isEmpty());

    // Only the keys a row lists are compared, so a row leaves every other field unconstrained.
    const QVariantMap actual = fieldsOf(SetupConfig::fromFile(path));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(actual.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1: read \"%2\", expected \"%3\"")
                                .arg(it.key(), shown(actual.value(it.key())), shown(it.value()))));
    }
}

// The bytes follow the system's 8-bit encoding rather than UTF-8, so that names compare
// equal to what the system itself reports for shortcut files.
void TestSetupConfig::softwareNameCHUsesLocalEncoding()
{
    // Café is written as UTF-8, and the same file is then read twice under different locale
    // codecs.
    const QString path = writeDescription(description(QStringLiteral(u"<SoftwareNameCH>Caf\u00e9</SoftwareNameCH>").toUtf8()));
    QVERIFY(!path.isEmpty());

    // Named utf8 because initTestCase set the locale codec to UTF-8; it is restored right after
    // the one load, so the second read and later tests use it again.
    QTextCodec *const utf8 = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const std::string latin1Name = SetupConfig::fromFile(path).softwareNameCH();
    QTextCodec::setCodecForLocale(utf8);

    // Under ISO-8859-1, é is the single byte 0xE9; under UTF-8 it is the two bytes 0xC3 0xA9. So
    // softwareNameCH follows whichever codec is current when the file is loaded.
    QCOMPARE(QByteArray::fromStdString(latin1Name), QByteArray("Caf\xe9"));
    QCOMPARE(QByteArray::fromStdString(SetupConfig::fromFile(path).softwareNameCH()), QByteArray("Caf\xc3\xa9"));
}

// Shortcut names come from the text itself: on a system whose code page lacks the
// name's characters its 8-bit form is all replacement characters.
void TestSetupConfig::softwareNameCHTextKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Chinese") << QStringLiteral(u"\u62c9\u9c81\u5179") << QStringLiteral(u"\u62c9\u9c81\u5179");
    QTest::newRow("Latin") << QStringLiteral(u"Caf\u00e9") << QStringLiteral(u"Caf\u00e9");
    // Only the character before the NUL is expected back.
    QTest::newRow("ends at a NUL") << QStringLiteral(u"\u62c9") + QChar(0) + QStringLiteral(u"\u9c81")
                                   << QStringLiteral(u"\u62c9");
    // A null written string produces no SoftwareNameCH element at all, and the text then reads as
    // null.
    QTest::newRow("missing") << QString() << QString();
}

void TestSetupConfig::softwareNameCHTextKeepsEveryCharacter()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    const QString tagged = QStringLiteral("<SoftwareNameCH>") + written + QStringLiteral("</SoftwareNameCH>");
    // The tagged text is not null even for a null written string, so the null check alone decides
    // whether the element appears at all.
    const QByteArray element = written.isNull() ? QByteArray() : tagged.toUtf8();
    const QString path = writeDescription(description(element));
    QVERIFY(!path.isEmpty());

    QTextCodec *const utf8 = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    // The record loaded under ISO-8859-1, whose code page lacks the Chinese characters, is still
    // compared after the codec is restored; its text must match the record loaded under UTF-8.
    const SetupConfig western = SetupConfig::fromFile(path);
    QTextCodec::setCodecForLocale(utf8);

    QCOMPARE(western.softwareNameCHText(), expected);
    QCOMPARE(SetupConfig::fromFile(path).softwareNameCHText(), expected);
}

void TestSetupConfig::instanceIsCreatedOnce()
{
    // Both calls must give the same pointer, so the shared config is built at most once per
    // process.
    SetupConfig *const first = SetupConfig::instance();
    QVERIFY(first);
    QCOMPARE(SetupConfig::instance(), first);
}

UNINSTALL_TEST_MAIN(TestSetupConfig)

#include "tst_setupconfig.moc"

// The start-up decisions of the real executable: refusals, declining and confirming.

#include "e2etexts.h"
#include "sampleproduct.h"
#include "testsandbox.h"
#include "windowlayout.h"
#include "xdriver.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// exit(-1) reaches the parent as 255.
constexpr int kRefused = 255;

// Drives the built uninstaller as a child process against a freshly made sample product, one data
// row per start-up outcome. Each row first alters the product as its Setup says: it runs a program
// named like the client, deletes the key file, empties the GUID, or takes the write bits from one
// entry through ReadOnlyEntry. It then snapshots the file listing, starts the uninstaller and
// answers its first window through XDriver as the Answer says. Last, it checks the exit status and
// code and compares the listing again. Rows that take permissions away are skipped under root,
// since root writes regardless.
enum class Setup {
    Installed,
    ClientRunning,
    KeyRemoved,
    EmptyGuid,
    KeyReadOnly,
    UninstallFolderReadOnly,
    LocationReadOnly,
    LocationParentReadOnly
};

// Takes the write permission from an entry the test made, and gives it back when
// the case ends, failed or not, so that the sandbox can go.
class ReadOnlyEntry
{
public:
    ReadOnlyEntry() = default;
    ReadOnlyEntry(const ReadOnlyEntry &) = delete;
    ReadOnlyEntry &operator=(const ReadOnlyEntry &) = delete;
    ~ReadOnlyEntry()
    {
        // An entry whose set() was never called has an empty path, so nothing is restored.
        if (!m_path.isEmpty())
            QFile::setPermissions(m_path, m_permissions);
    }

    // Path and old permissions are recorded before the change, so the destructor puts the
    // originals back even if setPermissions fails; the result tells whether the write bits were
    // cleared.
    bool set(const QString &path)
    {
        m_permissions = QFileInfo(path).permissions();
        m_path = path;
        // Only the four write bits go; read and execute bits stay, so a locked directory can still
        // be listed and entered.
        return QFile::setPermissions(path, m_permissions & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                                                             | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    }

private:
    QString m_path;
    // Left uninitialised until set() runs, and read only when m_path is non-empty.
    QFileDevice::Permissions m_permissions;
};
enum class Answer { Warning, Decline, Confirm };
} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Answer)

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();

private:
    std::unique_ptr<QProcess> startClient(const QString &dir);
    // Data rows share one test object, so this counter gives each row its own run directory.
    int m_row = 0;
};

// Returns null if the copy or the start fails; the caller owns the process and kills it once the
// uninstaller has finished.
std::unique_ptr<QProcess> TestStartup::startClient(const QString &dir)
{
    // Any long-running program will do, as long as its file is named like the client.
    const QString client = dir + QStringLiteral("/RaruzViewer.exe");
    if (!QFile::copy(QStringLiteral("/bin/sleep"), client))
        return nullptr;
    auto process = std::make_unique<QProcess>();
    // Sleeping for 600 seconds keeps the program alive well past any row's waits.
    process->start(client, {QStringLiteral("600")});
    if (!process->waitForStarted())
        return nullptr;
    return process;
}

void TestStartup::outcomes_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("removed");

    // Every row answered by a warning expects exit code 255 and an unchanged tree; only
    // "confirmed" expects 0 and removal.
    QTest::newRow("client running") << Setup::ClientRunning << Answer::Warning << kRefused << false;
    QTest::newRow("not installed") << Setup::KeyRemoved << Answer::Warning << kRefused << false;
    QTest::newRow("empty GUID") << Setup::EmptyGuid << Answer::Warning << kRefused << false;
    // Without the rights to the key or the install location nothing at all is
    // removed, not even the shortcuts the user could remove.
    QTest::newRow("key read-only") << Setup::KeyReadOnly << Answer::Warning << kRefused << false;
    QTest::newRow("Uninstall folder read-only") << Setup::UninstallFolderReadOnly << Answer::Warning << kRefused
                                                << false;
    QTest::newRow("install location read-only") << Setup::LocationReadOnly << Answer::Warning << kRefused << false;
    QTest::newRow("install location's parent read-only")
        << Setup::LocationParentReadOnly << Answer::Warning << kRefused << false;
    QTest::newRow("declined") << Setup::Installed << Answer::Decline << kRefused << false;
    QTest::newRow("confirmed") << Setup::Installed << Answer::Confirm << 0 << true;
}

void TestStartup::outcomes()
{
    QFETCH(Setup, setup);
    QFETCH(Answer, answer);
    QFETCH(int, exitCode);
    QFETCH(bool, removed);

    const bool permissionFault = setup == Setup::KeyReadOnly || setup == Setup::UninstallFolderReadOnly
                                 || setup == Setup::LocationReadOnly || setup == Setup::LocationParentReadOnly;
    if (permissionFault && TestSandbox::current()->runsAsSuperuser())
        QSKIP("root ignores file permissions; run the tests as an unprivileged user");

    // The third row, for example, gets <root>/run3, so no row sees files that an earlier row left
    // or removed.
    SampleProduct product(TestSandbox::current()->root() + QStringLiteral("/run%1").arg(++m_row));
    QVERIFY2(product.isInstalled(), qPrintable(product.error()));

    QTemporaryDir clientDir;
    std::unique_ptr<QProcess> client;
    if (setup == Setup::ClientRunning) {
        client = startClient(clientDir.path());
        QVERIFY(client);
    } else if (setup == Setup::KeyRemoved) {
        QVERIFY(QFile::remove(product.keyFile()));
    } else if (setup == Setup::EmptyGuid) {
        // The GUID element is emptied in place: the whole file is read, the exact element text is
        // replaced, and the file is truncated and rewritten.
        QFile config(product.appConfig());
        QVERIFY(config.open(QIODevice::ReadOnly));
        QByteArray xml = config.readAll();
        config.close();
        xml.replace("<GUID>{5C2B8F0E-7A31-4D6B-9E2A-3F1D0C7B9A64}</GUID>", "<GUID></GUID>");
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(xml);
        config.close();
    }
    // Declared after the other set-ups and destroyed when the function returns, so permissions
    // come back even when a QVERIFY fails.
    ReadOnlyEntry readOnly;
    if (setup == Setup::KeyReadOnly)
        QVERIFY(readOnly.set(product.keyFile()));
    else if (setup == Setup::UninstallFolderReadOnly)
        QVERIFY(readOnly.set(QFileInfo(product.keyFile()).absolutePath()));
    else if (setup == Setup::LocationReadOnly)
        QVERIFY(readOnly.set(product.installDir()));
    else if (setup == Setup::LocationParentReadOnly)
        QVERIFY(readOnly.set(QFileInfo(product.installDir()).absolutePath()));

    // Taken after every change and lock, so the later comparison sees only what the uninstaller
    // itself did.
    const QMap<QString, QString> before = product.listing();

    QProcess uninstaller;
    uninstaller.setProcessEnvironment(product.environment());
    // The uninstaller's output goes straight to the test's own output instead of being buffered in
    // pipes nobody reads.
    uninstaller.setProcessChannelMode(QProcess::ForwardedChannels);
    uninstaller.start(product.uninstaller(), QStringList());
    QVERIFY(uninstaller.waitForStarted());

    if (answer == Answer::Warning) {
        const QString warning = XDriver::waitForWindow(E2eTexts::warningTitle());
        QVERIFY2(!warning.isEmpty(), "no warning appeared");
        QVERIFY(XDriver::key(warning, QStringLiteral("Return")));
    } else {
        const QString question = XDriver::waitForWindow(E2eTexts::confirmTitle());
        QVERIFY2(!question.isEmpty(), "no confirmation appeared");
        // Return accepts the confirmation and Escape declines it; both rows expect the
        // confirmation window, not the warning.
        QVERIFY(XDriver::key(question, answer == Answer::Confirm ? QStringLiteral("Return")
                                                                 : QStringLiteral("Escape")));
        if (answer == Answer::Confirm) {
            const QString window = XDriver::waitForWindow(E2eTexts::mainWindowTitle());
            QVERIFY2(!window.isEmpty(), "the main window did not appear");
            QCOMPARE(XDriver::geometry(window).size(), QSize(744, 504));
            // The completion page appears once the worker ends; until then a click
            // where its button sits lands on empty panel and does nothing.
            QVERIFY(XDriver::clickUntilExit(uninstaller, window, WindowLayout::completedButton, 30000));
        }
    }

    // clickUntilExit may already have seen the process end, so the wait is needed only while it
    // still runs.
    QVERIFY(uninstaller.state() == QProcess::NotRunning || uninstaller.waitForFinished(30000));
    QCOMPARE(uninstaller.exitStatus(), QProcess::NormalExit);
    QCOMPARE(uninstaller.exitCode(), exitCode);

    // The program named like the client lives until the uninstaller has finished, so it is running
    // for the whole start-up check.
    if (client) {
        client->kill();
        client->waitForFinished();
    }

    // A refusal changes nothing at all; an uninstall removes the product and nothing else.
    const QStringList faults = removed ? product.faultsOfCompleteUninstall(before)
                                       : product.changes(before, product.listing(), false);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

UNINSTALL_TEST_MAIN(TestStartup)
#include "tst_startup.moc"

// Whole runs of the 64-bit Windows program from its deploy folder under Wine, each in
// a prefix of its own with no Z: drive, against a product installed as its installer
// would install it on Windows, driven from the keyboard alone in a real X window.
// Every run compares drive C: and the registry's Software keys before and after: a
// confirmed run removes exactly the product's folder, shortcuts, Start-menu folders
// and key, a refused or declined one nothing at all.

#include "e2etexts.h"
#include "testsandbox.h"
#include "windowlayout.h"
#include "wineprefix.h"
#include "wineproduct.h"
#include "xdriver.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QColor kSuccessGreen(0x02, 0xBF, 0x0F);
const QColor kWarningAmber(0xF5, 0x9E, 0x0B);
constexpr int kMarkPixels = 200;
// Wine reports the exit code -1 as the low byte of the process's status.
constexpr int kRefused = 255;
// Starting Qt under Wine in a fresh prefix takes seconds, more on a busy machine.
constexpr int kWindowTimeoutMs = 90000;
constexpr int kBulkFiles = 1500;

int pixelsNear(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) <= 24 && qAbs(pixel.green() - colour.green()) <= 24
                && qAbs(pixel.blue() - colour.blue()) <= 24)
                ++count;
        }
    }
    return count;
}

// What a run could change: drive C: and the two Software keys.
struct PrefixState
{
    QMap<QString, QString> drive;
    QMap<QString, QStringList> machine;
    QMap<QString, QStringList> user;
    bool complete = false;
};

PrefixState stateOf(const WinePrefix &prefix, const QString &language)
{
    PrefixState state;
    state.drive = prefix.driveListing();
    bool machineRead = false;
    bool userRead = false;
    state.machine = prefix.registryListing(QStringLiteral("HKLM\\Software"), language, &machineRead);
    state.user = prefix.registryListing(QStringLiteral("HKCU\\Software"), language, &userRead);
    state.complete = machineRead && userRead && !state.drive.isEmpty();
    return state;
}

template <typename Map>
QStringList changedKeys(const Map &before, const Map &after)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed << QStringLiteral("removed: ") + it.key();
        else if (after.value(it.key()) != it.value())
            changed << QStringLiteral("changed: ") + it.key();
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changed << QStringLiteral("added: ") + it.key();
    }
    return changed;
}

// Wine's user32 keeps the display settings it starts with here, written when the
// first window opens: Wine's state, not the program's.
bool isWineDisplayState(const QString &key)
{
    return key.startsWith(QLatin1String("[hkey_current_user\\software\\wine\\temporary system parameters"));
}

// Every change between two states, one line each; changes that `allowed` accepts
// (by the path or key the line names) are left out.
QStringList changesBetween(const PrefixState &before, const PrefixState &after,
                           const std::function<bool(const QString &)> &allowed)
{
    QStringList changes;
    const QStringList all = changedKeys(before.drive, after.drive) + changedKeys(before.machine, after.machine)
                            + changedKeys(before.user, after.user);
    for (const QString &change : all) {
        const QString entry = change.section(QStringLiteral(": "), 1);
        if (!allowed(entry) && !isWineDisplayState(entry))
            changes << change;
    }
    return changes;
}

} // namespace

class TestWineEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void confirmedRun_data();
    void confirmedRun();
    void refusedRun_data();
    void refusedRun();

private:
    // A prefix of its own for the next run, made from the template.
    std::unique_ptr<WinePrefix> newPrefix();
    QProcess *startUninstaller(const WinePrefix &prefix, const QString &language);
    // Saves the window as <name>.png in the screenshot folder, when one is given.
    void keepScreenshot(const QString &window, const QString &name) const;
    // The completion page's picture once its mark shows, or a null image after the timeout.
    QImage completionPage(const QString &window) const;

    QString m_template;
    QString m_deploy;
    QString m_helper;
    QString m_shots;
    int m_runs = 0;
};

void TestWineEndToEnd::initTestCase()
{
    m_deploy = qEnvironmentVariable("UNINSTALL_WINDOWS_DEPLOY");
    m_helper = qEnvironmentVariable("UNINSTALL_WINE_FILE_HOLDER");
    m_shots = qEnvironmentVariable("UNINSTALL_SCREENSHOT_DIR");
    QVERIFY2(QFileInfo::exists(m_deploy + QStringLiteral("/Uninstall.exe")),
             qPrintable(QStringLiteral("no Windows program in ") + m_deploy));
    QVERIFY2(QFileInfo::exists(m_helper), qPrintable(QStringLiteral("no file holder at ") + m_helper));
    QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));

    QElapsedTimer timer;
    timer.start();
    m_template = TestSandbox::current()->root() + QStringLiteral("/template");
    const QString error = WinePrefix::makeTemplate(m_template);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(!QFileInfo(m_template + QStringLiteral("/dosdevices/z:")).isSymLink(), "the Z: drive is still there");
    qInfo("template prefix made in %lld ms", timer.elapsed());
}

std::unique_ptr<WinePrefix> TestWineEndToEnd::newPrefix()
{
    return std::make_unique<WinePrefix>(m_template,
                                        TestSandbox::current()->root() + QStringLiteral("/run%1").arg(++m_runs));
}

QProcess *TestWineEndToEnd::startUninstaller(const WinePrefix &prefix, const QString &language)
{
    // Started from C:\ as a user or the control panel would, never from inside the
    // product's folder, which a working directory would keep in use.
    auto *process = new QProcess(this);
    process->setProcessEnvironment(prefix.environment(language));
    process->setWorkingDirectory(prefix.hostPath(QStringLiteral("C:/")));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(WinePrefix::wine(), {WineProduct::uninstaller()});
    return process;
}

void TestWineEndToEnd::keepScreenshot(const QString &window, const QString &name) const
{
    if (!m_shots.isEmpty())
        QVERIFY(XDriver::screenshot(m_shots + QLatin1Char('/') + name + QStringLiteral(".png"), window));
}

QImage TestWineEndToEnd::completionPage(const QString &window) const
{
    const QString shot = TestSandbox::current()->root() + QStringLiteral("/page.png");
    const QDeadlineTimer deadline(kWindowTimeoutMs);
    while (!deadline.hasExpired()) {
        if (XDriver::screenshot(shot, window)) {
            const QImage picture(shot);
            if (pixelsNear(picture, WindowLayout::markArea, kSuccessGreen) >= kMarkPixels
                || pixelsNear(picture, WindowLayout::markArea, kWarningAmber) >= kMarkPixels)
                return picture;
        }
        QTest::qWait(200);
    }
    return QImage();
}

void TestWineEndToEnd::confirmedRun_data()
{
    // The system language, as WinePrefix::environment() takes it.
    QTest::addColumn<QString>("language");
    // A file another program keeps open, which the run cannot remove, or none.
    QTest::addColumn<QString>("heldFile");
    QTest::addColumn<QString>("shots");
    QTest::newRow("English") << "en" << QString() << "wine-en";
    QTest::newRow("English, Western code page") << "en-western" << QString() << "wine-en-western";
    QTest::newRow("Chinese") << "zh" << QString() << "wine-zh";
    QTest::newRow("a product file held open") << "en" << WineProduct::heldFilePath() << "wine-held";
    QTest::newRow("a shortcut held open")
        << "zh" << QStringLiteral("C:\\users\\Public\\Desktop\\") + WineProduct::chineseName() + QStringLiteral(".lnk")
        << "wine-held-shortcut";
}

void TestWineEndToEnd::confirmedRun()
{
    QFETCH(QString, language);
    QFETCH(QString, heldFile);
    QFETCH(QString, shots);
    const bool holdFile = !heldFile.isEmpty();
    const QString heldName = heldFile.section(QLatin1Char('\\'), -1);
    const QString texts = language.left(2);

    const std::unique_ptr<WinePrefix> prefix = newPrefix();
    QVERIFY2(prefix->error().isEmpty(), qPrintable(prefix->error()));
    const WineProduct product(*prefix, m_deploy, m_helper, true, kBulkFiles);
    QVERIFY2(product.error().isEmpty(), qPrintable(product.error()));

    QProcess holder;
    if (holdFile) {
        holder.setProcessEnvironment(prefix->environment(language));
        holder.setWorkingDirectory(prefix->hostPath(QStringLiteral("C:/")));
        // Another program holds it: its own folder is outside the product.
        QVERIFY(QFile::copy(m_helper, prefix->hostPath(QStringLiteral("C:/Program Files/Another Product/holder.exe"))));
        holder.start(WinePrefix::wine(), {QStringLiteral("C:\\Program Files\\Another Product\\holder.exe"), heldFile});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(holder.peek(16).startsWith("ready")
                                     || holder.state() == QProcess::NotRunning,
                                 kWindowTimeoutMs);
        QCOMPARE(holder.state(), QProcess::Running);
    }

    const PrefixState before = stateOf(*prefix, language);
    QVERIFY(before.complete);
    QVERIFY2(before.machine.contains(WineProduct::exportedKey()), "the product's key was not written");

    QElapsedTimer timer;
    timer.start();
    QProcess *uninstaller = startUninstaller(*prefix, language);
    QVERIFY(uninstaller->waitForStarted());

    const QString question = XDriver::waitForWindow(E2eTexts::confirmTitle(texts), kWindowTimeoutMs);
    QVERIFY2(!question.isEmpty(), "the question did not appear");
    qInfo("question after %lld ms", timer.elapsed());
    keepScreenshot(question, shots + QStringLiteral("-1-question"));
    QVERIFY(XDriver::key(question, QStringLiteral("Return")));

    const QString window = XDriver::waitForWindow(E2eTexts::mainWindowTitle(texts), kWindowTimeoutMs);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    keepScreenshot(window, shots + QStringLiteral("-2-progress"));

    const QImage page = completionPage(window);
    QVERIFY2(!page.isNull(), "the completion page did not appear");
    qInfo("completion page after %lld ms", timer.elapsed());
    if (!m_shots.isEmpty())
        QVERIFY(page.save(m_shots + QLatin1Char('/') + shots + QStringLiteral("-3-completed.png")));
    const int amber = pixelsNear(page, WindowLayout::markArea, kWarningAmber);
    QCOMPARE(amber >= kMarkPixels, holdFile);

    if (holdFile) {
        // The list of what remains takes the focus from the button; its text is copied
        // as a user would copy it.
        QVERIFY(XDriver::key(window, QStringLiteral("Tab")));
        QVERIFY(XDriver::key(window, QStringLiteral("ctrl+a")));
        QVERIFY(XDriver::key(window, QStringLiteral("ctrl+c")));
        QTRY_VERIFY_WITH_TIMEOUT(XDriver::clipboardText().contains(heldName), 20000);
        QVERIFY(XDriver::key(window, QStringLiteral("Escape")));
    } else {
        QVERIFY(XDriver::key(window, QStringLiteral("Return")));
    }
    QVERIFY(uninstaller->waitForFinished(60000));
    QCOMPARE(uninstaller->exitStatus(), QProcess::NormalExit);
    QCOMPARE(uninstaller->exitCode(), holdFile ? 1 : 0);

    const QString installDir = prefix->hostPath(WineProduct::installDir());
    const bool keepsProductFolder = heldFile.startsWith(WineProduct::installDir());
    if (keepsProductFolder) {
        QVERIFY(QFileInfo::exists(installDir));
    } else {
        // The uninstaller's own files go once it has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(installDir), 60000);
    }
    if (holdFile) {
        QVERIFY(QFileInfo::exists(prefix->hostPath(heldFile)));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(60000));
        QCOMPARE(holder.exitCode(), 0);
    }
    const auto isProducts = [&product](const QString &entry) {
        return product.isInFootprint(entry) || entry == WineProduct::exportedKey();
    };
    // What helps the program remove its own files may take a moment longer to clear
    // its folder in the temporary directory than the product's folder.
    const auto driveChanges = [&]() {
        PrefixState now = before;
        now.drive = prefix->driveListing();
        return changesBetween(before, now, isProducts);
    };
    QTRY_COMPARE_WITH_TIMEOUT(driveChanges(), QStringList(), 30000);
    const PrefixState after = stateOf(*prefix, language);
    QVERIFY(after.complete);

    QVERIFY2(!after.machine.contains(WineProduct::exportedKey()), "the product's key is still there");
    const QStringList footprint = product.footprint();
    const QString heldPath = QString(heldFile).replace(QLatin1Char('\\'), QLatin1Char('/')).mid(3);
    for (const QString &path : footprint) {
        if (path != heldPath && path != QStringLiteral("Program Files/") + WineProduct::englishName())
            QVERIFY2(!after.drive.contains(path), qPrintable(path + QStringLiteral(" is still there")));
    }
    const QStringList common = product.commonStartMenuFolders();
    for (const QString &path : common)
        QVERIFY2(after.drive.contains(path), qPrintable(path + QStringLiteral(" was removed")));

    const QStringList others = changesBetween(before, after, isProducts);
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char('\n'))));
}

void TestWineEndToEnd::refusedRun_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("shots");
    QTest::newRow("the client running") << "client" << "wine-refused-client";
    QTest::newRow("the product not installed") << "not installed" << "wine-refused-not-installed";
    QTest::newRow("the question declined") << "declined" << "wine-declined";
}

void TestWineEndToEnd::refusedRun()
{
    QFETCH(QString, situation);
    QFETCH(QString, shots);
    const QString language = QStringLiteral("en");

    const std::unique_ptr<WinePrefix> prefix = newPrefix();
    QVERIFY2(prefix->error().isEmpty(), qPrintable(prefix->error()));
    const WineProduct product(*prefix, m_deploy, m_helper, situation != QLatin1String("not installed"));
    QVERIFY2(product.error().isEmpty(), qPrintable(product.error()));

    // The client is the product's own program, running from the product's folder.
    QProcess client;
    if (situation == QLatin1String("client")) {
        client.setProcessEnvironment(prefix->environment(language));
        client.setWorkingDirectory(prefix->hostPath(QStringLiteral("C:/")));
        client.start(WinePrefix::wine(), {WineProduct::clientPath()});
        QVERIFY(client.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(client.peek(16).startsWith("ready")
                                     || client.state() == QProcess::NotRunning,
                                 kWindowTimeoutMs);
        QCOMPARE(client.state(), QProcess::Running);
    }

    const PrefixState before = stateOf(*prefix, language);
    QVERIFY(before.complete);

    QProcess *uninstaller = startUninstaller(*prefix, language);
    QVERIFY(uninstaller->waitForStarted());
    const QString title =
        situation == QLatin1String("declined") ? E2eTexts::confirmTitle(language) : E2eTexts::warningTitle(language);
    const QString dialog = XDriver::waitForWindow(title, kWindowTimeoutMs);
    QVERIFY2(!dialog.isEmpty(), qPrintable(title + QStringLiteral(" did not appear")));
    keepScreenshot(dialog, shots);
    QVERIFY(XDriver::key(dialog, situation == QLatin1String("declined") ? QStringLiteral("Escape")
                                                                         : QStringLiteral("Return")));
    QVERIFY(uninstaller->waitForFinished(60000));
    QCOMPARE(uninstaller->exitStatus(), QProcess::NormalExit);
    QCOMPARE(uninstaller->exitCode(), kRefused);
    // No window of the program is left: neither the main window nor another question.
    QVERIFY(XDriver::waitForWindowGone(title, 10000));

    if (client.state() == QProcess::Running) {
        client.closeWriteChannel();
        QVERIFY(client.waitForFinished(60000));
    }
    const PrefixState after = stateOf(*prefix, language);
    QVERIFY(after.complete);
    const QStringList changes = changesBetween(before, after, [](const QString &) { return false; });
    QVERIFY2(changes.isEmpty(), qPrintable(changes.join(QLatin1Char('\n'))));
}

UNINSTALL_TEST_MAIN(TestWineEndToEnd)
#include "tst_wineendtoend.moc"

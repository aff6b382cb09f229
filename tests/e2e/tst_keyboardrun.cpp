// Whole runs of the real executable done from the keyboard alone, on a 192-DPI X
// screen (200 per cent): the question and the window come up at twice their size
// in device pixels, Tab moves between the buttons, and the completion page closes
// on each of the keys a user would press there.

#include "e2etexts.h"
#include "sampleproduct.h"
#include "testsandbox.h"
#include "windowlayout.h"
#include "xdriver.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QtTest>

namespace {

// Device pixels per logical pixel on the 192-DPI screen; expected sizes and the mark area are
// multiplied by it.
constexpr int kScale = 2;
const QColor kSuccessGreen(0x02, 0xBF, 0x0F);

bool near(const QColor &a, const QColor &b)
{
    // Each channel may differ by up to 24 from the wanted colour.
    return qAbs(a.red() - b.red()) <= 24 && qAbs(a.green() - b.green()) <= 24 && qAbs(a.blue() - b.blue()) <= 24;
}

// Whether the window shows the completion page's green mark, where it sits at 200 per cent.
bool showsSuccessMark(const QString &window, const QString &shotPath)
{
    if (!XDriver::screenshot(shotPath, window))
        return false;
    const QImage picture(shotPath);
    // markArea is in logical pixels, so both its corner and its size are doubled to find it in the
    // screenshot.
    const QRect area(WindowLayout::markArea.topLeft() * kScale, WindowLayout::markArea.size() * kScale);
    int green = 0;
    // Every second pixel in each direction is sampled, and sampling stops at the picture's edge if
    // the area reaches past it.
    for (int y = area.top(); y <= area.bottom() && y < picture.height(); y += 2) {
        for (int x = area.left(); x <= area.right() && x < picture.width(); x += 2) {
            if (near(picture.pixelColor(x, y), kSuccessGreen))
                ++green;
        }
    }
    return green >= 40;
}

} // namespace

class TestKeyboardRun : public QObject
{
    Q_OBJECT

private slots:
    void wholeRun_data();
    void wholeRun();
    void declined_data();
    void declined();

private:
    // Each row installs into its own folder, product1, product2 and so on, so no row sees
    // another's leftovers.
    QString newProductDir() { return TestSandbox::current()->root() + QStringLiteral("/product%1").arg(++m_runs); }
    int m_runs = 0;
};

void TestKeyboardRun::wholeRun_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("closeKey");
    // Every close key, Escape and Alt+F4 included, must end the program with exit code 0 after a
    // complete removal.
    QTest::newRow("Enter, English") << "en" << "Return";
    QTest::newRow("Space, Chinese") << "zh" << "space";
    QTest::newRow("Escape") << "en" << "Escape";
    QTest::newRow("Alt+F4") << "en" << "alt+F4";
}

void TestKeyboardRun::wholeRun()
{
    QFETCH(QString, language);
    QFETCH(QString, closeKey);

    SampleProduct product(newProductDir());
    QVERIFY2(product.isInstalled(), qPrintable(product.error()));
    const QMap<QString, QString> before = product.listing();

    QProcess uninstaller;
    uninstaller.setProcessEnvironment(product.environment(language));
    uninstaller.setProcessChannelMode(QProcess::ForwardedChannels);
    uninstaller.start(product.uninstaller(), QStringList());
    QVERIFY(uninstaller.waitForStarted());

    // The large question is 440 x 220 at 100 per cent.
    const QString question = XDriver::waitForWindow(E2eTexts::confirmTitle(language));
    QVERIFY2(!question.isEmpty(), "the question did not appear");
    // 440 x 220 becomes 880 x 440 in device pixels.
    QCOMPARE(XDriver::geometry(question).size(), QSize(440, 220) * kScale);
    // Over to Cancel and back to OK, then Enter.
    QVERIFY(XDriver::key(question, QStringLiteral("Tab")));
    QVERIFY(XDriver::key(question, QStringLiteral("shift+Tab")));
    QVERIFY(XDriver::key(question, QStringLiteral("Return")));

    const QString window = XDriver::waitForWindow(E2eTexts::mainWindowTitle(language));
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    // The main window is 744 x 504 at 100 per cent.
    QCOMPARE(XDriver::geometry(window).size(), QSize(744, 504) * kScale);

    const QString shot = TestSandbox::current()->root() + QStringLiteral("/window.png");
    // The screenshot is retried for up to 30 s, since the mark shows only once the completion page
    // is up.
    QTRY_VERIFY_WITH_TIMEOUT(showsSuccessMark(window, shot), 30000);
    const QString shots = qEnvironmentVariable("UNINSTALL_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QVERIFY(QFile::copy(shot, shots + QStringLiteral("/keyboard-") + language + QStringLiteral(".png")));

    // The button has the focus: one key ends the program.
    QVERIFY(XDriver::key(window, closeKey));
    QVERIFY(uninstaller.waitForFinished(10000));
    QCOMPARE(uninstaller.exitStatus(), QProcess::NormalExit);
    QCOMPARE(uninstaller.exitCode(), 0);

    // The product's files are compared against the listing taken before the run.
    const QStringList faults = product.faultsOfCompleteUninstall(before);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestKeyboardRun::declined_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("Escape") << QStringList{QStringLiteral("Escape")};
    QTest::newRow("Alt+F4") << QStringList{QStringLiteral("alt+F4")};
    QTest::newRow("Tab to Cancel, Enter") << QStringList{QStringLiteral("Tab"), QStringLiteral("Return")};
    QTest::newRow("Shift+Tab to Cancel, Space") << QStringList{QStringLiteral("shift+Tab"), QStringLiteral("space")};
}

void TestKeyboardRun::declined()
{
    QFETCH(QStringList, keys);

    SampleProduct product(newProductDir());
    QVERIFY2(product.isInstalled(), qPrintable(product.error()));
    const QMap<QString, QString> before = product.listing();

    QProcess uninstaller;
    // No language is given here, and the confirmation title is looked up the same way below.
    uninstaller.setProcessEnvironment(product.environment());
    uninstaller.setProcessChannelMode(QProcess::ForwardedChannels);
    uninstaller.start(product.uninstaller(), QStringList());
    QVERIFY(uninstaller.waitForStarted());
    const QString question = XDriver::waitForWindow(E2eTexts::confirmTitle());
    QVERIFY2(!question.isEmpty(), "the question did not appear");
    // The keys are sent in order, so Tab or Shift+Tab moves the focus to Cancel before Return or
    // Space presses it.
    for (const QString &key : keys)
        QVERIFY(XDriver::key(question, key));

    QVERIFY(uninstaller.waitForFinished(10000));
    QCOMPARE(uninstaller.exitStatus(), QProcess::NormalExit);
    // Every declining key path must end with 255 and leave the product exactly as it was.
    QCOMPARE(uninstaller.exitCode(), 255);
    const QStringList changed = product.changes(before, product.listing(), false);
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
}

UNINSTALL_TEST_MAIN(TestKeyboardRun)
#include "tst_keyboardrun.moc"

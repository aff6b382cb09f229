// The X11 stand-in's reading of the display's scaling, on X servers of several
// DPIs: the probe program runs inside a private Xvfb server per case.

#include "testsandbox.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// Runs the probe program inside a private Xvfb server whose DPI the row gives, and compares the
// single line it prints with the expected choice. A row may first set the root window's
// RESOURCE_MANAGER property through xprop, and may add environment assignments for the probe
// alone. The shell script first removes the three Qt variables that sway the choice, so nothing
// from the test's own environment leaks in. initTestCase skips every row when xvfb-run is missing.
class TestDisplayScaling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QSKIP("xvfb-run is not installed");
    }

    void chosenDpi_data()
    {
        QTest::addColumn<int>("screenDpi");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("chosen");

        // Xvfb keeps the size in whole millimetres: 192 DPI reads as 191.8.
        QTest::newRow("200 per cent") << 192 << QString() << QStringList() << "192";
        QTest::newRow("150 per cent") << 144 << QString() << QStringList() << "144";
        QTest::newRow("125 per cent") << 120 << QString() << QStringList() << "120";
        // 100 DPI lies 4 from the 96 step and 20 from 120, so it rounds down to 96.
        QTest::newRow("Xvfb's default of 100 DPI is 100 per cent") << 100 << QString() << QStringList() << "96";
        QTest::newRow("below 96 stays at 100 per cent") << 75 << QString() << QStringList() << "96";
        // 160 lies 8 from 168 and 16 from 144, so 168 is expected.
        QTest::newRow("between steps, the nearer one") << 160 << QString() << QStringList() << "168";
        QTest::newRow("Xft.dpi is Qt's to read") << 192 << QStringLiteral("Xft.dpi: 144") << QStringList()
                                                 << "unset";
        QTest::newRow("the user's QT_FONT_DPI wins")
            << 192 << QString() << QStringList{QStringLiteral("QT_FONT_DPI=110")} << "110";
        QTest::newRow("the user's screen factors win")
            << 192 << QString() << QStringList{QStringLiteral("QT_SCREEN_SCALE_FACTORS=1.5")} << "unset";
        QTest::newRow("another platform is left alone")
            << 192 << QString() << QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")} << "unset";
        QTest::newRow("no X server: 100 per cent")
            << 192 << QString() << QStringList{QStringLiteral("DISPLAY=:999")} << "96";
    }

    void chosenDpi()
    {
        QFETCH(int, screenDpi);
        QFETCH(QString, setup);
        QFETCH(QStringList, environment);
        QFETCH(QString, chosen);

        QString script;
        // The property value is quoted and ends in a newline; with && a failed xprop stops the
        // probe and the exit-code check fails.
        if (!setup.isEmpty())
            script += QStringLiteral("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER '%1\n' && ").arg(setup);
        // env -u drops the inherited variables, then the row's assignments such as QT_FONT_DPI=110
        // apply to the probe alone.
        script += QStringLiteral("env -u QT_FONT_DPI -u QT_SCREEN_SCALE_FACTORS -u QT_QPA_PLATFORM %1 '%2'")
                      .arg(environment.join(QLatin1Char(' ')), QStringLiteral(DISPLAYSCALING_PROBE_PATH));
        QProcess probe;
        // -a picks a free display number, and -noreset keeps the server from resetting once xprop
        // disconnects, which would clear the property it set.
        probe.start(QStringLiteral("xvfb-run"),
                    {QStringLiteral("-a"), QStringLiteral("-s"),
                     QStringLiteral("-screen 0 1280x800x24 -dpi %1 -noreset -nolisten tcp").arg(screenDpi),
                     QStringLiteral("sh"), QStringLiteral("-c"), script});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(), chosen);
    }
};

UNINSTALL_TEST_MAIN(TestDisplayScaling)
#include "tst_displayscaling.moc"

/*
 * Tests RightsCheck::decide against FakeSystem, which answers whether the key and each folder can
 * be deleted, whether this process is elevated, and how an elevated relaunch ends, while it
 * records every path checked and every relaunch argument. The decide table covers three outcomes.
 * When everything is reachable the decision is Proceed. When something is out of reach, the
 * instance is not elevated and it is not the elevated copy, it relaunches once; a finished copy
 * gives Exit, and a copy that never ran gives Refuse with the unreachable list. An elevated
 * process or the elevated copy refuses without relaunching.
 */
#include "app/application.h"
#include "app/rightscheck.h"

#include "testsandbox.h"

#include <QLocale>
#include <QTranslator>
#include <QtTest>

using appinstaller::Application;
using appinstaller::RemovalTargets;
using appinstaller::RightsCheck;
using appinstaller::RightsDecision;
using appinstaller::platform::ElevatedRun;

// QTest::addColumn and QFETCH need these types registered as metatypes before they can hold them
// in data rows.
Q_DECLARE_METATYPE(ElevatedRun)
Q_DECLARE_METATYPE(RightsDecision::Action)

namespace {

// The decide rows compare their unreachable lists against these exact strings, and when both are
// unreachable the key comes first.
const QString kKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                    "{5C2B8F0E-7A31-4D6B-9E2A-3F1D0C7B9A64}");
const QString kLocation = QStringLiteral("C:\\Program Files\\Raruz Viewer");

// The system as the decision sees it, with a record of what was asked of it.
class FakeSystem : public RightsCheck::System
{
public:
    // Each flag answers one question decide asks. The defaults describe a system where everything
    // can be removed and an elevated copy finishes with exit code 0.
    bool keyReachable = true;
    bool locationReachable = true;
    QStringList foldersOutOfReach;
    bool elevated = false;
    ElevatedRun runResult = ElevatedRun::Finished;
    int runExitCode = 0;

    // These are mutable because the check overrides are const yet must record each path asked
    // about. The tests compare them to prove that each target is checked exactly once.
    mutable QStringList keysChecked;
    mutable QStringList foldersChecked;
    // Holds the arguments of each relaunch; an empty list means no elevated copy was started.
    QStringList runs;

    bool canDeleteRegistryKey(const QString &keyPath) const override
    {
        keysChecked.append(keyPath);
        return keyReachable;
    }

    bool canDeleteDirectory(const QString &path) const override
    {
        foldersChecked.append(path);
        // A folder is out of reach when the whole location is, or when it is named in
        // foldersOutOfReach, so one folder among several can be refused.
        return locationReachable && !foldersOutOfReach.contains(path);
    }

    bool isElevated() const override { return elevated; }

    ElevatedRun runElevated(const QString &arguments, int *exitCode) override
    {
        runs.append(arguments);
        // Only a finished copy writes the exit code; for Declined, Failed or Unavailable the
        // out-parameter is left untouched.
        if (runResult == ElevatedRun::Finished)
            *exitCode = runExitCode;
        return runResult;
    }
};

// Strips U+200B zero-width spaces, the wrap points in the warning text, so that each path can be
// compared as a whole line.
QString withoutWrapPoints(QString text)
{
    return text.remove(QChar(0x200B));
}

} // namespace

class TestRightsCheck : public QObject
{
    Q_OBJECT

private slots:
    void decide_data();
    void decide();
    void everyFolderToRemoveIsChecked_data();
    void everyFolderToRemoveIsChecked();
    void warningNamesWhatIsOutOfReach_data();
    void warningNamesWhatIsOutOfReach();
};

// elevatedRun tells decide that this instance is itself the elevated copy. exitCode is only read
// for Exit rows, and relaunched says whether a run was requested.
void TestRightsCheck::decide_data()
{
    QTest::addColumn<bool>("keyReachable");
    QTest::addColumn<bool>("locationReachable");
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<bool>("elevatedRun");
    QTest::addColumn<ElevatedRun>("runResult");
    QTest::addColumn<int>("runExitCode");
    QTest::addColumn<RightsDecision::Action>("action");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("unreachable");
    QTest::addColumn<bool>("relaunched");

    using A = RightsDecision::Action;
    const ElevatedRun finished = ElevatedRun::Finished;
    const QStringList none;
    const QStringList key{kKey};
    const QStringList location{kLocation};
    const QStringList both{kKey, kLocation};

    QTest::newRow("rights present") << true << true << false << false << finished << 0 << A::Proceed << 0 << none
                                    << false;
    QTest::newRow("rights present, elevated") << true << true << true << false << finished << 0 << A::Proceed << 0
                                              << none << false;
    QTest::newRow("rights present in the elevated copy")
        << true << true << true << true << finished << 0 << A::Proceed << 0 << none << false;
    // Exit rows pass the copy's exit code on unchanged: 0, 1 and -1 in turn.
    QTest::newRow("key out of reach, elevated copy completes")
        << false << true << false << false << finished << 0 << A::Exit << 0 << none << true;
    QTest::newRow("location out of reach, elevated copy leaves some")
        << true << false << false << false << finished << 1 << A::Exit << 1 << none << true;
    QTest::newRow("both out of reach, question declined in the elevated copy")
        << false << false << false << false << finished << -1 << A::Exit << -1 << none << true;
    // When the relaunch yields no finished copy, the decision refuses and lists exactly what was
    // found out of reach: both, the location, then the key. The -1 in these rows is never
    // compared.
    QTest::newRow("prompt declined") << false << false << false << false << ElevatedRun::Declined << 0 << A::Refuse
                                     << -1 << both << true;
    QTest::newRow("elevated copy not started") << true << false << false << false << ElevatedRun::Failed << 0
                                               << A::Refuse << -1 << location << true;
    QTest::newRow("no elevation on this system") << false << true << false << false << ElevatedRun::Unavailable << 0
                                                 << A::Refuse << -1 << key << true;
    // An elevated process, or the elevated copy itself, cannot gain more by relaunching, so it
    // refuses with relaunched false.
    QTest::newRow("out of reach while elevated") << false << true << true << false << finished << 0 << A::Refuse << -1
                                                 << key << false;
    QTest::newRow("out of reach in the elevated copy")
        << true << false << true << true << finished << 0 << A::Refuse << -1 << location << false;
    // A copy whose token was not raised after all must not start yet another.
    QTest::newRow("out of reach in a copy that is not elevated")
        << false << false << false << true << finished << 0 << A::Refuse << -1 << both << false;
}

void TestRightsCheck::decide()
{
    QFETCH(bool, keyReachable);
    QFETCH(bool, locationReachable);
    QFETCH(bool, elevated);
    QFETCH(bool, elevatedRun);
    QFETCH(ElevatedRun, runResult);
    QFETCH(int, runExitCode);
    QFETCH(RightsDecision::Action, action);
    QFETCH(QStringList, unreachable);
    QFETCH(bool, relaunched);

    FakeSystem system;
    system.keyReachable = keyReachable;
    system.locationReachable = locationReachable;
    system.elevated = elevated;
    system.runResult = runResult;
    system.runExitCode = runExitCode;

    RemovalTargets targets;
    targets.registryKey = kKey;
    targets.directories = QStringList{kLocation};
    const RightsDecision decision = RightsCheck(system).decide(targets, elevatedRun);

    QCOMPARE(decision.action, action);
    if (action == RightsDecision::Action::Exit) {
        QFETCH(int, exitCode);
        QCOMPARE(decision.exitCode, exitCode);
    }
    QCOMPARE(decision.unreachable, unreachable);
    // Each target is checked once whatever the outcome, including when decide proceeds or
    // relaunches.
    QCOMPARE(system.keysChecked, QStringList{kKey});
    QCOMPARE(system.foldersChecked, QStringList{kLocation});
    // The copy is told only that it is the elevated one: it finds everything else
    // where this instance found it.
    QCOMPARE(system.runs, relaunched ? QStringList{QStringLiteral("--elevated-run")} : QStringList());
}

void TestRightsCheck::everyFolderToRemoveIsChecked_data()
{
    QTest::addColumn<QStringList>("directories");
    QTest::addColumn<QStringList>("outOfReach");
    QTest::addColumn<RightsDecision::Action>("action");
    QTest::addColumn<QStringList>("unreachable");

    using A = RightsDecision::Action;
    // The location holds the product's folder among others': only that folder goes,
    // so only its rights count, not those of the folder above the location.
    const QString viewer = QStringLiteral("/opt/Games/Raruz Viewer");
    // This path ends in the same folder name as viewer under another parent, so the refusal must
    // list it in full, in native separators.
    const QString tools = QStringLiteral("/opt/Games/Raruz Tools/Raruz Viewer");
    // /opt/Games is out of reach but is not among the directories, so it is never asked about and
    // the decision proceeds.
    QTest::newRow("the product's folder inside the location, in reach")
        << QStringList{viewer} << QStringList{QStringLiteral("/opt/Games")} << A::Proceed << QStringList();
    QTest::newRow("two folders, the second out of reach")
        << QStringList{viewer, tools} << QStringList{tools} << A::Refuse << QStringList{QDir::toNativeSeparators(tools)};
    // With no directories only the key is checked: foldersChecked stays empty and the reachable
    // key decides Proceed.
    QTest::newRow("nothing of the location to remove: the key alone decides")
        << QStringList() << QStringList{QStringLiteral("/opt/Games")} << A::Proceed << QStringList();
}

// Checked in the elevated copy, which does not start another: a refusal shows what
// was found out of reach.
void TestRightsCheck::everyFolderToRemoveIsChecked()
{
    QFETCH(QStringList, directories);
    QFETCH(QStringList, outOfReach);
    QFETCH(RightsDecision::Action, action);
    QFETCH(QStringList, unreachable);

    FakeSystem system;
    system.foldersOutOfReach = outOfReach;
    system.elevated = true;
    RemovalTargets targets;
    targets.registryKey = kKey;
    targets.directories = directories;
    // The process is elevated and passes true as the elevated copy, so even a refusal never
    // relaunches.
    const RightsDecision decision = RightsCheck(system).decide(targets, true);

    QCOMPARE(decision.action, action);
    QCOMPARE(decision.unreachable, unreachable);
    // The folders are checked in the given order, each once.
    QCOMPARE(system.foldersChecked, directories);
    QVERIFY(system.runs.isEmpty());
}

void TestRightsCheck::warningNamesWhatIsOutOfReach_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("unreachable");
    QTest::addColumn<QString>("wording");

    const QStringList both{kKey, QStringLiteral("/opt/programs/Raruz Viewer")};
    QTest::newRow("English, key") << "en_US" << QStringList{kKey} << "Administrator rights";
    QTest::newRow("English, both") << "en_US" << both << "Administrator rights";
    QTest::newRow("Chinese, location") << "zh_CN" << QStringList{kLocation} << "管理员权限";
    QTest::newRow("Chinese, both") << "zh_CN" << both << "管理员权限";
}

void TestRightsCheck::warningNamesWhatIsOutOfReach()
{
    QFETCH(QString, language);
    QFETCH(QStringList, unreachable);
    QFETCH(QString, wording);

    // Loads the translations for the row's language from UNINSTALL_BIN_DIR/translations; an empty
    // result fails the row rather than checking untranslated text.
    const QList<QTranslator *> installed = Application::installTranslations(
        qEnvironmentVariable("UNINSTALL_BIN_DIR") + QStringLiteral("/translations"), QLocale(language));
    QVERIFY(!installed.isEmpty());
    // The text is built while the translators are installed. They are then removed before they are
    // deleted, so the next row starts with none.
    const QString text = RightsCheck::warningText(unreachable);
    for (QTranslator *translator : installed) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }

    QVERIFY2(text.contains(wording), qPrintable(text));
    // A leftover %1 would mean a placeholder was never filled.
    QVERIFY2(!text.contains(QStringLiteral("%1")), qPrintable(text));
    // Each on a line of its own, whole once the wrap points are taken out.
    const QStringList lines = withoutWrapPoints(text).split(QLatin1Char('\n'));
    for (const QString &path : unreachable)
        QVERIFY2(lines.contains(path), qPrintable(text));
}

UNINSTALL_TEST_MAIN(TestRightsCheck)
#include "tst_rightscheck.moc"

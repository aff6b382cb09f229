/*
 * Qt Test cases that build real files under a Product directory in the fixture root and check how
 * UninstallReport sorts each tree passed to addRemainingTree. A tree where only held files stay
 * goes to the trees to finish after exit. Any other tree becomes a NotRemoved leftover that lists
 * its entries. init makes the directory before every test and cleanup removes it after, so each
 * case starts from an empty tree. Data rows name files relative to that tree, and the test turns
 * them into absolute paths before calling the report.
 */
#include "uninstall/uninstallreport.h"

#include "productfixture.h"
#include "testsandbox.h"

#include <QDir>
#include <QtTest>

using appinstaller::UninstallReport;
using Kind = UninstallReport::Kind;
using Reason = UninstallReport::Reason;

// What a tree that is still there after its removal comes to in the report, with
// and without files that the running program holds. Trees here are simply left
// standing: the report looks only at what it finds.
class TestUninstallReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void remainingTree_data();
    void remainingTree();
    void treesToFinishAfterExit_data();
    void treesToFinishAfterExit();
    void keptTreesToFinishBecomeLeftovers();
    void listsAtMostTwentyEntriesInNameOrder_data();
    void listsAtMostTwentyEntriesInNameOrder();

private:
    QString m_tree;
};

void TestUninstallReport::init()
{
    // Every expected location below is built from this canonical path and compared as an exact
    // string with what the report returns.
    m_tree = QDir(productfixture::root()).canonicalPath() + QStringLiteral("/Product");
    QVERIFY(QDir().mkpath(m_tree));
}

void TestUninstallReport::cleanup()
{
    // Removing the tree, with every nested file and directory a test made, leaves the fixture root
    // as init found it; a failure here fails the test that just ran.
    QVERIFY(QDir(m_tree).removeRecursively());
}

void TestUninstallReport::remainingTree_data()
{
    // Nested names such as bin/a.dll are created without a separate mkpath.
    QTest::addColumn<QStringList>("files");
    // Files of the tree given to the report as held; they are made absolute and cleaned before
    // use.
    QTest::addColumn<QStringList>("held");
    // Relative to the tree; "." is the tree itself. Empty: nothing recorded.
    QTest::addColumn<QStringList>("reported");

    const QStringList program{QStringLiteral("Uninstall.exe"), QStringLiteral("VexiloControl.dll"),
                              QStringLiteral("rcc/guiresource.rcc"), QStringLiteral("translations/uninstall_en.qm")};

    // The expected entries are in name order and include the bin directory as well as the file
    // inside it.
    QTest::newRow("nothing held: the tree with all it holds")
        << QStringList{QStringLiteral("bin/a.dll"), QStringLiteral("b.txt")} << QStringList{}
        << QStringList{QStringLiteral("."), QStringLiteral("b.txt"), QStringLiteral("bin"),
                       QStringLiteral("bin/a.dll")};
    // An empty directory is still a leftover: only ".", the location itself, is expected, with no
    // entries.
    QTest::newRow("an empty directory that stayed") << QStringList{} << QStringList{}
                                                    << QStringList{QStringLiteral(".")};
    // With every file held, nothing is recorded and the tree is expected among the trees to finish
    // after exit.
    QTest::newRow("only the running program's files") << program << program << QStringList{};
    // One unheld file turns the whole tree into a leftover, yet only that file is expected in the
    // list; neither the held files nor rcc appear, unlike bin in the first row.
    QTest::newRow("the program's files and a file of the product")
        << program + QStringList{QStringLiteral("rcc/extra.dat")} << program
        << QStringList{QStringLiteral("."), QStringLiteral("rcc/extra.dat")};
    // The held paths differ only in letter case from the files on disk, and they are still
    // expected to exempt every one of them.
    QTest::newRow("held files named in another case")
        << program << QStringList{QStringLiteral("UNINSTALL.EXE"), QStringLiteral("vexilocontrol.dll"),
                                  QStringLiteral("RCC/GuiResource.rcc"), QStringLiteral("Translations/uninstall_en.qm")}
        << QStringList{};
    // The held file lies in a sibling directory, so the tree's own file of the same name is not
    // held and is listed.
    QTest::newRow("a held file elsewhere exempts nothing here")
        << QStringList{QStringLiteral("Uninstall.exe")} << QStringList{QStringLiteral("../Other/Uninstall.exe")}
        << QStringList{QStringLiteral("."), QStringLiteral("Uninstall.exe")};
}

void TestUninstallReport::remainingTree()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, held);
    QFETCH(QStringList, reported);
    for (const QString &file : files)
        QVERIFY(productfixture::makeFile(m_tree + QLatin1Char('/') + file));
    QStringList heldPaths;
    // cleanPath collapses the ".." in the last row, so that held path names the sibling directory
    // rather than a path through the tree.
    for (const QString &file : held)
        heldPaths.append(QDir::cleanPath(m_tree + QLatin1Char('/') + file));

    UninstallReport report;
    report.addRemainingTree(Kind::InstallDirectory, m_tree, heldPaths);

    // The run counts as complete exactly when nothing was recorded; handing the tree on to finish
    // after exit does not make it incomplete.
    QCOMPARE(report.isComplete(), reported.isEmpty());
    if (reported.isEmpty()) {
        // When nothing is reported, the tree is expected to be the only tree to finish after exit.
        QCOMPARE(report.treesToFinishAfterExit(), QStringList{m_tree});
        return;
    }
    // A reported tree is a leftover and must not also be handed on.
    QVERIFY(report.treesToFinishAfterExit().isEmpty());
    QCOMPARE(report.leftovers().size(), 1);
    const UninstallReport::Leftover leftover = report.leftovers().first();
    QCOMPARE(leftover.kind, Kind::InstallDirectory);
    QCOMPARE(leftover.reason, Reason::NotRemoved);
    QCOMPARE(leftover.location, m_tree);
    QStringList entries;
    // Entries are absolute paths. Making them relative lets them match the row, where "." stands
    // for the location itself and not for an entry.
    for (const QString &entry : leftover.entries)
        entries.append(QDir(m_tree).relativeFilePath(entry));
    QCOMPARE(QStringList{QStringLiteral(".")} + entries, reported);
    // Each of these trees has fewer entries than the listing limit, so none go unlisted.
    QCOMPARE(leftover.unlistedEntries, 0);
}

// Several trees in one run: only those in which nothing but held files stays are
// left to finish, in the order they were recorded, whatever their kind.
void TestUninstallReport::treesToFinishAfterExit_data()
{
    // Tree specs in the "NAME", "NAME:FILE" and "NAME!" forms explained in the test below; each
    // becomes a subdirectory of m_tree.
    QTest::addColumn<QStringList>("trees");
    QTest::addColumn<QStringList>("toFinish");
    QTest::addColumn<QStringList>("leftovers");

    // Each tree holds Uninstall.exe, which is held, and the files named after it.
    QTest::newRow("two trees of held files only")
        << QStringList{QStringLiteral("A"), QStringLiteral("B")}
        << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringList{};
    // A holds other.txt beside its held program, so it becomes a leftover, while B, holding held
    // files only, is still handed on.
    QTest::newRow("one with a file of its own")
        << QStringList{QStringLiteral("A:other.txt"), QStringLiteral("B")} << QStringList{QStringLiteral("B")}
        << QStringList{QStringLiteral("A")};
    // B! holds no files at all, so, like the empty directory in remainingTree, it is a leftover.
    QTest::newRow("an empty tree beside")
        << QStringList{QStringLiteral("A"), QStringLiteral("B!")} << QStringList{QStringLiteral("A")}
        << QStringList{QStringLiteral("B")};
}

void TestUninstallReport::treesToFinishAfterExit()
{
    QFETCH(QStringList, trees);
    QFETCH(QStringList, toFinish);
    QFETCH(QStringList, leftovers);

    // "NAME" holds the held Uninstall.exe; "NAME:FILE" FILE as well; "NAME!" nothing.
    QStringList held;
    QStringList directories;
    for (const QString &entry : trees) {
        // For "A:other.txt" the part before the first colon gives "A"; for "B!" removing the mark
        // gives "B".
        const QString name = entry.section(QLatin1Char(':'), 0, 0).remove(QLatin1Char('!'));
        const QString directory = m_tree + QLatin1Char('/') + name;
        // The directory is made even for the "!" form, which creates no file in it.
        QVERIFY(QDir().mkpath(directory));
        directories.append(directory);
        if (entry.endsWith(QLatin1Char('!')))
            continue;
        QVERIFY(productfixture::makeFile(directory + QStringLiteral("/Uninstall.exe")));
        // held grows across all trees, and the whole list goes to every call, so each tree also
        // receives the other trees' held files, which lie outside it.
        held.append(directory + QStringLiteral("/Uninstall.exe"));
        // Everything after the first colon, or empty when there is no colon.
        const QString other = entry.section(QLatin1Char(':'), 1);
        if (!other.isEmpty())
            QVERIFY(productfixture::makeFile(directory + QLatin1Char('/') + other));
    }

    UninstallReport report;
    for (const QString &directory : directories)
        report.addRemainingTree(Kind::InstallDirectory, directory, held);

    QStringList finishing;
    // Relative names such as "A" keep the expectations independent of where the fixture root lies.
    for (const QString &tree : report.treesToFinishAfterExit())
        finishing.append(QDir(m_tree).relativeFilePath(tree));
    QCOMPARE(finishing, toFinish);
    QStringList left;
    for (const UninstallReport::Leftover &leftover : report.leftovers())
        left.append(QDir(m_tree).relativeFilePath(leftover.location));
    QCOMPARE(left, leftovers);
    QCOMPARE(report.isComplete(), leftovers.isEmpty());
}

// When the trees cannot be handed on, the report tells the truth: each is listed,
// held files included, and the run is not complete.
void TestUninstallReport::keptTreesToFinishBecomeLeftovers()
{
    // Only held files are made, so the tree at first qualifies to be finished after exit, as the
    // next isComplete check confirms.
    const QStringList program{QStringLiteral("Uninstall.exe"), QStringLiteral("rcc/guiresource.rcc")};
    QStringList held;
    for (const QString &file : program) {
        QVERIFY(productfixture::makeFile(m_tree + QLatin1Char('/') + file));
        held.append(m_tree + QLatin1Char('/') + file);
    }
    UninstallReport report;
    report.addRemainingTree(Kind::InstallDirectory, m_tree, held);
    QVERIFY(report.isComplete());

    // Taking the handed-on trees back turns each one into a NotRemoved leftover of its own kind,
    // and the run is no longer complete.
    report.keepTreesToFinish();

    QVERIFY(report.treesToFinishAfterExit().isEmpty());
    QVERIFY(!report.isComplete());
    QCOMPARE(report.leftovers().size(), 1);
    const UninstallReport::Leftover leftover = report.leftovers().first();
    QCOMPARE(leftover.kind, Kind::InstallDirectory);
    QCOMPARE(leftover.reason, Reason::NotRemoved);
    QCOMPARE(leftover.location, m_tree);
    // The entries are absolute, in name order, and include the held files and the rcc directory;
    // the held set no longer exempts anything.
    QCOMPARE(leftover.entries, (QStringList{m_tree + QStringLiteral("/Uninstall.exe"), m_tree + QStringLiteral("/rcc"),
                                            m_tree + QStringLiteral("/rcc/guiresource.rcc")}));
}

void TestUninstallReport::listsAtMostTwentyEntriesInNameOrder_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("unlisted");

    // Twenty entries fit exactly, and each further file adds one unlisted entry, so 100 files
    // leave 80 unlisted.
    QTest::newRow("twenty") << 20 << 0;
    QTest::newRow("twenty-one") << 21 << 1;
    QTest::newRow("a hundred") << 100 << 80;
}

void TestUninstallReport::listsAtMostTwentyEntriesInNameOrder()
{
    QFETCH(int, files);
    QFETCH(int, unlisted);
    QStringList all;
    // Made in reverse, so that the order of creation is not the order of names.
    for (int index = files - 1; index >= 0; --index) {
        // Padding to three digits (file000, file001, and so on) makes name order match number
        // order.
        const QString path = m_tree + QStringLiteral("/file%1").arg(index, 3, 10, QLatin1Char('0'));
        QVERIFY(productfixture::makeFile(path));
        // Counting down while prepending leaves all in ascending name order, starting at file000.
        all.prepend(path);
    }

    UninstallReport report;
    // With no held files every file counts, and StartMenuFolder checks that the given kind is the
    // one recorded.
    report.addRemainingTree(Kind::StartMenuFolder, m_tree, {});

    QCOMPARE(report.leftovers().size(), 1);
    const UninstallReport::Leftover leftover = report.leftovers().first();
    QCOMPARE(leftover.kind, Kind::StartMenuFolder);
    // For 21 files, file000 to file019 are listed and file020 is only counted in unlistedEntries.
    QCOMPARE(leftover.entries, all.mid(0, UninstallReport::kListedEntries));
    QCOMPARE(leftover.unlistedEntries, unlisted);
}

UNINSTALL_TEST_MAIN(TestUninstallReport)
#include "tst_uninstallreport.moc"

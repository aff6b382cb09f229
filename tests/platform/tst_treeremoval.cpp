// The removal of a directory tree in one walk: everything below the directory
// goes, links go as links, whatever stays is reported, and a folder that another
// process swaps for a link while the walk runs never leads it outside the tree.

#include "platform/treeremoval.h"
#include "testsandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <fcntl.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using appinstaller::platform::entryExists;
using appinstaller::platform::kMaxTreeDepth;
using appinstaller::platform::removeTree;

namespace {

bool writeFile(const QString &path, const QByteArray &content = QByteArrayLiteral("x"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool makeLink(const QString &target, const QString &link)
{
    return QFile::link(target, link);
}

// Nested folders, an empty one, hidden files and a name that is not valid UTF-8.
bool makeProductTree(const QString &root)
{
    QDir dir;
    return dir.mkpath(root + QStringLiteral("/bin/plugins/styles")) && dir.mkpath(root + QStringLiteral("/empty"))
           && dir.mkpath(root + QStringLiteral("/.config"))
           && writeFile(root + QStringLiteral("/Client.exe"), QByteArray(4096, 'c'))
           && writeFile(root + QStringLiteral("/bin/plugins/styles/style.dll"))
           && writeFile(root + QStringLiteral("/.config/.hidden"))
           && writeFile(QFile::decodeName(QFile::encodeName(root) + "/odd-\xff-name.txt"));
}

// A folder outside the tree with files in it: what a followed link would reach.
bool makeOutside(const QString &outside)
{
    return QDir().mkpath(outside + QStringLiteral("/inner"))
           && writeFile(outside + QStringLiteral("/precious.txt"))
           && writeFile(outside + QStringLiteral("/inner/precious.txt"));
}

bool exists(const QString &path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// Cleans up after a row without following links: with nothing racing the walk,
// the recursive removal of Qt removes a link as a link.
void removeQuietly(const QString &path)
{
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    else
        QDir(path).removeRecursively();
}

// Swaps, atomically and over and over, each folder of pairs with a link to the
// outside folder, until stopped; a link removed by the walk is put back.
class FolderSwapper
{
public:
    FolderSwapper(QList<QPair<QByteArray, QByteArray>> pairs, QByteArray outside)
        : m_pairs(std::move(pairs))
        , m_outside(std::move(outside))
        , m_thread([this] { run(); })
    {
    }
    ~FolderSwapper()
    {
        m_stop = true;
        m_thread.join();
    }
    int swaps() const { return m_swaps; }

private:
    void run()
    {
        while (!m_stop) {
            for (const auto &pair : m_pairs) {
                if (renameat2(AT_FDCWD, pair.first.constData(), AT_FDCWD, pair.second.constData(), RENAME_EXCHANGE)
                    == 0) {
                    ++m_swaps;
                    continue;
                }
                // One of the two is gone: the walk removed the link, or the folder.
                symlink(m_outside.constData(), pair.first.constData());
                symlink(m_outside.constData(), pair.second.constData());
            }
        }
    }

    const QList<QPair<QByteArray, QByteArray>> m_pairs;
    const QByteArray m_outside;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swaps{0};
    std::thread m_thread;
};

} // namespace

class TestTreeRemoval : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void removesTheWholeTree_data();
    void removesTheWholeTree();
    void removesLinksAsLinks_data();
    void removesLinksAsLinks();
    void leavesWhatIsNotAFolderOfItsOwn_data();
    void leavesWhatIsNotAFolderOfItsOwn();
    void reportsWhatCouldNotBeRemoved();
    void leavesFoldersBelowTheDepthLimit();
    void removesTheLastNameLastInEachFolder();
    void neverFollowsAFolderSwappedForALink();
    void tellsWhetherAnEntryExists_data();
    void tellsWhetherAnEntryExists();

private:
    QString m_base;
};

void TestTreeRemoval::init()
{
    m_base = TestSandbox::current()->root() + QStringLiteral("/rows/") + QString::fromLatin1(QTest::currentDataTag())
             + QString::fromLatin1(QTest::currentTestFunction());
    QVERIFY(QDir().mkpath(m_base));
}

void TestTreeRemoval::cleanup()
{
    const QString rows = TestSandbox::current()->root() + QStringLiteral("/rows");
    QDirIterator entries(rows, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext())
        removeQuietly(entries.next());
}

void TestTreeRemoval::removesTheWholeTree_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("product tree") << "product";
    QTest::newRow("empty folder") << "empty";
    QTest::newRow("as deep as the limit") << "deep";
    QTest::newRow("path with a trailing separator") << "trailing";
}

void TestTreeRemoval::removesTheWholeTree()
{
    QFETCH(QString, layout);
    QString tree = m_base + QStringLiteral("/tree");
    if (layout == QLatin1String("product")) {
        QVERIFY(makeProductTree(tree));
    } else if (layout == QLatin1String("deep")) {
        QString path = tree;
        for (int level = 0; level < kMaxTreeDepth; ++level)
            path += QStringLiteral("/d");
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeFile(path + QStringLiteral("/bottom.txt")));
    } else {
        QVERIFY(QDir().mkpath(tree));
        QVERIFY(writeFile(tree + QStringLiteral("/file")));
    }
    if (layout == QLatin1String("trailing"))
        tree += QLatin1Char('/');

    QCOMPARE(removeTree(tree), QStringList());
    QVERIFY(!exists(tree));
    QVERIFY(QFileInfo::exists(m_base));
}

void TestTreeRemoval::removesLinksAsLinks_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("link to a folder outside") << "outside";
    QTest::newRow("link to a file outside") << "outside/precious.txt";
    QTest::newRow("link to the tree's parent") << ".";
    QTest::newRow("link to the filesystem root") << "/";
    QTest::newRow("dangling link") << "missing";
}

void TestTreeRemoval::removesLinksAsLinks()
{
    QFETCH(QString, target);
    const QString outside = m_base + QStringLiteral("/outside");
    QVERIFY(makeOutside(outside));
    const QString tree = m_base + QStringLiteral("/tree");
    QVERIFY(makeProductTree(tree));
    const QString absoluteTarget = target.startsWith(QLatin1Char('/')) ? target : m_base + QLatin1Char('/') + target;
    QVERIFY(makeLink(absoluteTarget, tree + QStringLiteral("/link")));
    QVERIFY(makeLink(absoluteTarget, tree + QStringLiteral("/bin/plugins/link")));
    const auto before = TestSandbox::listing(outside);

    QCOMPARE(removeTree(tree), QStringList());
    QVERIFY(!exists(tree));
    QCOMPARE(TestSandbox::listing(outside), before);
}

void TestTreeRemoval::leavesWhatIsNotAFolderOfItsOwn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("reported");
    QTest::newRow("the directory is a link") << "link" << true;
    QTest::newRow("the directory is a file") << "file" << true;
    QTest::newRow("the directory is missing") << "missing" << false;
    QTest::newRow("a relative path") << "relative" << true;
    QTest::newRow("the filesystem root") << "root" << true;
}

void TestTreeRemoval::leavesWhatIsNotAFolderOfItsOwn()
{
    QFETCH(QString, kind);
    QFETCH(bool, reported);
    const QString outside = m_base + QStringLiteral("/outside");
    QVERIFY(makeOutside(outside));
    QString path = m_base + QStringLiteral("/tree");
    if (kind == QLatin1String("link"))
        QVERIFY(makeLink(outside, path));
    else if (kind == QLatin1String("file"))
        QVERIFY(writeFile(path));
    else if (kind == QLatin1String("relative"))
        path = QStringLiteral("rows/tree");
    else if (kind == QLatin1String("root"))
        path = QStringLiteral("/");
    const auto before = TestSandbox::listing(m_base);

    const QStringList left = removeTree(path);
    QCOMPARE(left, reported ? QStringList{path} : QStringList());
    QCOMPARE(TestSandbox::listing(m_base), before);
}

// A folder without write permission keeps its entries: they are reported, the
// folders above them stay unlisted, and everything else goes.
void TestTreeRemoval::reportsWhatCouldNotBeRemoved()
{
    if (geteuid() == 0)
        QSKIP("root ignores file permissions; scripts/test.sh runs this as an unprivileged user");
    const QString tree = m_base + QStringLiteral("/tree");
    QVERIFY(makeProductTree(tree));
    const QString locked = tree + QStringLiteral("/bin/locked");
    QVERIFY(QDir().mkpath(locked));
    QVERIFY(writeFile(locked + QStringLiteral("/a.dll")));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    const QStringList left = removeTree(tree);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(left, QStringList{locked + QStringLiteral("/a.dll")});
    QVERIFY(QFileInfo::exists(locked + QStringLiteral("/a.dll")));
    QVERIFY(!exists(tree + QStringLiteral("/Client.exe")));
    QVERIFY(!exists(tree + QStringLiteral("/bin/plugins")));
}

void TestTreeRemoval::leavesFoldersBelowTheDepthLimit()
{
    const QString tree = m_base + QStringLiteral("/tree");
    QString path = tree;
    for (int level = 0; level < kMaxTreeDepth; ++level)
        path += QStringLiteral("/d");
    const QString tooDeep = path + QStringLiteral("/d");
    QVERIFY(QDir().mkpath(tooDeep));
    QVERIFY(writeFile(tooDeep + QStringLiteral("/bottom.txt")));
    QVERIFY(writeFile(tree + QStringLiteral("/top.txt")));

    QCOMPARE(removeTree(tree), QStringList{tooDeep});
    QVERIFY(QFileInfo::exists(tooDeep + QStringLiteral("/bottom.txt")));
    QVERIFY(!exists(tree + QStringLiteral("/top.txt")));
}

// The names deleted from each watched folder, in the order the kernel saw them.
QStringList deletionsSeenBy(int watcher)
{
    QStringList names;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = read(watcher, buffer, sizeof(buffer));
        if (length <= 0)
            return names;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            if ((event->mask & IN_DELETE) != 0 && event->len > 0)
                names.append(QFile::decodeName(event->name));
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// A walk cut short must leave the setup description of each folder it has not
// finished, so the description goes after everything else in its folder.
void TestTreeRemoval::removesTheLastNameLastInEachFolder()
{
    const QString tree = m_base + QStringLiteral("/tree");
    QVERIFY(makeProductTree(tree));
    QVERIFY(writeFile(tree + QStringLiteral("/AppConfig.xml")));
    QVERIFY(writeFile(tree + QStringLiteral("/bin/APPCONFIG.XML")));
    QVERIFY(writeFile(tree + QStringLiteral("/bin/zzz.dll")));
    QVERIFY(writeFile(tree + QStringLiteral("/zzz.txt")));
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watcher >= 0);
    QVERIFY(inotify_add_watch(watcher, QFile::encodeName(tree).constData(), IN_DELETE) >= 0);
    QVERIFY(inotify_add_watch(watcher, QFile::encodeName(tree + QStringLiteral("/bin")).constData(), IN_DELETE) >= 0);

    QCOMPARE(removeTree(tree, QStringLiteral("AppConfig.xml")), QStringList());
    const QStringList deleted = deletionsSeenBy(watcher);
    close(watcher);
    QVERIFY(!exists(tree));

    // Both folders' events arrive in one queue: the top's description is the last
    // of all, the one in bin comes after bin's other entries.
    for (const char *name : {"zzz.dll", "plugins", "zzz.txt", "bin", "APPCONFIG.XML"})
        QVERIFY2(deleted.contains(QLatin1String(name)), name);
    QCOMPARE(deleted.constLast(), QStringLiteral("AppConfig.xml"));
    const int binDescription = deleted.indexOf(QStringLiteral("APPCONFIG.XML"));
    QVERIFY(binDescription > deleted.indexOf(QStringLiteral("zzz.dll")));
    QVERIFY(binDescription > deleted.indexOf(QStringLiteral("plugins")));
    QVERIFY(deleted.indexOf(QStringLiteral("zzz.txt")) < deleted.indexOf(QStringLiteral("AppConfig.xml")));
}

// While the walk runs, another thread keeps exchanging folders of the tree with
// links to a folder outside it. A walk that looks an entry up again by its path
// after checking it follows such a link sooner or later; this one never may.
void TestTreeRemoval::neverFollowsAFolderSwappedForALink()
{
    const QString outside = m_base + QStringLiteral("/outside");
    QVERIFY(makeOutside(outside));
    for (int file = 0; file < 50; ++file)
        QVERIFY(writeFile(outside + QStringLiteral("/file%1").arg(file)));
    const auto before = TestSandbox::listing(outside);

    constexpr int kRounds = 40;
    int swaps = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString tree = m_base + QStringLiteral("/tree%1").arg(round);
        QList<QPair<QByteArray, QByteArray>> pairs;
        for (int folder = 0; folder < 8; ++folder) {
            const QString swapped = tree + QStringLiteral("/f%1/sub").arg(folder);
            QVERIFY(QDir().mkpath(swapped + QStringLiteral("/deeper")));
            for (int file = 0; file < 40; ++file)
                QVERIFY(writeFile(swapped + QStringLiteral("/deeper/g%1").arg(file)));
            QVERIFY(makeLink(outside, swapped + QStringLiteral("-link")));
            pairs.append({QFile::encodeName(swapped), QFile::encodeName(swapped + QStringLiteral("-link"))});
        }
        {
            FolderSwapper swapper(pairs, QFile::encodeName(outside));
            removeTree(tree);
            swaps += swapper.swaps();
        }
        QCOMPARE(TestSandbox::listing(outside), before);
        removeQuietly(tree);
    }
    QVERIFY2(swaps > kRounds, "the folders were swapped while the walk ran");
}

// What the uninstall asks after each removal: an entry counts as itself, a link
// (dangling or not) as the link, a shortcut as the file it is.
void TestTreeRemoval::tellsWhetherAnEntryExists_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("exists");
    QTest::newRow("a file") << "file" << true;
    QTest::newRow("a folder") << "folder" << true;
    QTest::newRow("a shortcut") << "shortcut" << true;
    QTest::newRow("a link to a file") << "link" << true;
    QTest::newRow("a dangling link") << "dangling" << true;
    QTest::newRow("nothing") << "missing" << false;
    QTest::newRow("no shortcut of that name") << "missing shortcut" << false;
}

void TestTreeRemoval::tellsWhetherAnEntryExists()
{
    QFETCH(QString, kind);
    QFETCH(bool, exists);
    const QString target = m_base + QStringLiteral("/target.txt");
    QVERIFY(writeFile(target));
    QString path = m_base + QStringLiteral("/entry");
    if (kind == QLatin1String("file")) {
        QVERIFY(writeFile(path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("shortcut")) {
        path += QStringLiteral(".lnk");
        QVERIFY(writeFile(path));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(makeLink(target, path));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(makeLink(m_base + QStringLiteral("/gone"), path));
    } else if (kind == QLatin1String("missing shortcut")) {
        path += QStringLiteral(".lnk");
    }
    QCOMPARE(entryExists(path), exists);
}

UNINSTALL_TEST_MAIN(TestTreeRemoval)
#include "tst_treeremoval.moc"

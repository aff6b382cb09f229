/*
 * Builds a throw-away home for one test process. The constructor makes a temporary directory,
 * creates home, data, config, cache and runtime folders inside it, points HOME and the four XDG
 * variables at them, and then records itself as the current sandbox. environment() copies those
 * variables out for child processes, and listing() takes a snapshot of a directory tree for
 * comparisons. If the temporary directory cannot be made, the constructor returns early: the
 * environment is left as it was and current() stays null.
 */
#include "testsandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
// Set only at the end of a constructor that made its directory, so it stays null when that fails.
TestSandbox *s_current = nullptr;

// The names environment() copies into a child's environment. They match the five variables the
// constructor sets.
const char *const kSandboxVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                         "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
} // namespace

TestSandbox::TestSandbox()
    : m_dir(QDir::tempPath() + QStringLiteral("/uninstall-test-XXXXXX"))
{
    if (!m_dir.isValid())
        return;
    const QString base = m_dir.path();
    QDir().mkpath(home());
    QDir().mkpath(dataHome());
    QDir().mkpath(configHome());
    QDir().mkpath(base + QStringLiteral("/cache"));
    QDir().mkpath(base + QStringLiteral("/runtime"));
    // Owner-only access (mode 0700), which the XDG base directory rules require of the runtime
    // directory.
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base + QStringLiteral("/cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + QStringLiteral("/runtime")));
    s_current = this;
}

QString TestSandbox::home() const
{
    return m_dir.path() + QStringLiteral("/home");
}

QString TestSandbox::dataHome() const
{
    return home() + QStringLiteral("/.local/share");
}

QString TestSandbox::configHome() const
{
    return home() + QStringLiteral("/.config");
}

QProcessEnvironment TestSandbox::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : kSandboxVariables)
        env.insert(QString::fromLatin1(name), QString::fromLocal8Bit(qgetenv(name)));
    return env;
}

QMap<QString, QString> TestSandbox::listing(const QString &dir)
{
    QMap<QString, QString> entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(dir);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString kind = info.isSymLink() ? QStringLiteral("link->") + info.symLinkTarget()
                       : info.isDir()   ? QStringLiteral("dir")
                                        : QStringLiteral("file:%1").arg(info.size());
        // The permission bits are printed in hex, so a change of mode alone still changes the
        // entry.
        kind += QStringLiteral(" perm:%1").arg(int(info.permissions()), 0, 16);
        // Keys are relative to dir, so listings taken under different roots compare by path. For
        // example, dir/a/b.txt becomes "a/b.txt".
        entries.insert(base.relativeFilePath(info.filePath()), kind);
    }
    return entries;
}

bool TestSandbox::runsAsSuperuser() const
{
    // The temporary directory belongs to the user who created it, and owner id 0 is root.
    return QFileInfo(m_dir.path()).ownerId() == 0;
}

TestSandbox *TestSandbox::current()
{
    return s_current;
}

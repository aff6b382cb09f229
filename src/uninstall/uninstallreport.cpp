/*
 * Collects what an uninstall left behind. Refused and unremoved items become leftovers at once. A
 * tree that still exists is walked again: it becomes a leftover listing what remains, or, when
 * only the running program's held files and the folders holding them stay, it is set aside to
 * finish after exit. keepTreesToFinish() turns the set-aside trees back into leftovers.
 */
#include "uninstallreport.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

namespace appinstaller {

namespace {

// Unifies separators and case, so held files and walked paths match the way the removal guard
// compares them.
QString comparable(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).toCaseFolded();
}

} // namespace

void UninstallReport::addRefused(Kind kind, const QString &location)
{
    Leftover leftover;
    leftover.kind = kind;
    leftover.reason = Reason::RefusedAsUnsafe;
    leftover.location = location;
    m_leftovers.append(leftover);
}

void UninstallReport::addNotRemoved(Kind kind, const QString &location)
{
    Leftover leftover;
    leftover.kind = kind;
    leftover.location = location;
    m_leftovers.append(leftover);
}

void UninstallReport::addRemainingTree(Kind kind, const QString &directory, const QStringList &heldFiles)
{
    const QString top = comparable(directory);
    QSet<QString> exempt;
    for (const QString &file : heldFiles) {
        const QString path = comparable(file);
        exempt.insert(path);
        if (!path.startsWith(top + QLatin1Char('/')))
            continue;
        // Exempts every folder from the file's parent up to top. For top "/p" and file
        // "/p/a/b.exe" this adds "/p/a", then "/p", and stops once truncation yields "", shorter
        // than top.
        for (QString above = path.left(path.lastIndexOf(QLatin1Char('/'))); above.size() >= top.size();
             above.truncate(above.lastIndexOf(QLatin1Char('/'))))
            exempt.insert(above);
    }

    QStringList remaining;
    QDirIterator entries(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (!exempt.contains(comparable(path)))
            remaining.append(path);
    }
    // The top is exempt only when some held file lies inside it.
    if (remaining.isEmpty() && exempt.contains(top)) {
        m_treesToFinish.append(Tree{kind, directory});
        return;
    }
    addLeftoverTree(kind, directory, remaining);
}

QStringList UninstallReport::treesToFinishAfterExit() const
{
    QStringList trees;
    for (const Tree &tree : m_treesToFinish)
        trees.append(tree.directory);
    return trees;
}

void UninstallReport::keepTreesToFinish()
{
    const QList<Tree> trees = m_treesToFinish;
    m_treesToFinish.clear();
    // With no held files nothing is exempt, so each tree becomes a leftover.
    for (const Tree &tree : trees)
        addRemainingTree(tree.kind, tree.directory, {});
}

void UninstallReport::addLeftoverTree(Kind kind, const QString &directory, QStringList remaining)
{
    remaining.sort();
    Leftover leftover;
    leftover.kind = kind;
    leftover.location = directory;
    // Of 25 remaining paths, the first 20 in sorted order are listed and 5 are counted.
    leftover.unlistedEntries = qMax(0, remaining.size() - kListedEntries);
    leftover.entries = remaining.mid(0, kListedEntries);
    m_leftovers.append(leftover);
}

} // namespace appinstaller

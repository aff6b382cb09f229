#ifndef APPINSTALLER_PLATFORM_TREEREMOVAL_H
#define APPINSTALLER_PLATFORM_TREEREMOVAL_H

#include <QStringList>

namespace appinstaller {
namespace platform {

// Removes directory and everything below it in a single walk that never follows a
// link, not even one that another process puts in place of a folder while the walk
// runs. Each folder is opened relative to the folder that holds it, through the
// handle of that folder and without following a link in its place, and its entries
// are removed through the folder's own handle, so no path is resolved again once the
// walk has started: a folder swapped for a link after it was listed is removed as
// the link it now is. Links (symbolic links, and on Windows junctions and other
// reparse points) are removed as themselves; read-only entries are removed too
// where the system lets their owner do so.
//
// directory must be absolute. When directory itself is a link, or is not a
// directory, nothing is removed and it is returned. A directory that does not exist
// has nothing left of it.
//
// Returns what could not be removed: the entries whose removal failed, the folders
// that could not be read, and the folders nested deeper than kMaxTreeDepth below
// directory, which are left whole so that a hostile tree can exhaust neither the
// stack nor the handles. Paths are absolute with "/" separators, in the order met.
// The folders above a remaining entry remain too and are not listed.
//
// Files named lastName (compared without regard to case) go after everything else
// in their folder, so that a walk cut short leaves them in the folders it has not
// finished, the removed directory itself above all, which it finishes last.
QStringList removeTree(const QString &directory, const QString &lastName = QString());

// True when path names a link that a walk must not follow: a symbolic link, and on
// Windows any reparse point (a junction as well), which Qt 5 does not report as a link.
bool isLink(const QString &path);

// True when something is at path, taken as itself: a file, a folder or a link of any
// kind, a dangling one included. Qt 5 on Windows reads a shortcut (a .lnk file) as
// the file it leads to, so that QFileInfo::exists() tells whether the shortcut's
// target exists, and QFileInfo::isSymLink() holds for any path ending in ".lnk",
// whether or not there is such a file.
bool entryExists(const QString &path);

// Folders below the removed directory are entered at most this many levels deep;
// real installations stay far below it.
constexpr int kMaxTreeDepth = 200;

} // namespace platform
} // namespace appinstaller

#endif

#ifndef APPINSTALLER_PLATFORM_SELFREMOVAL_H
#define APPINSTALLER_PLATFORM_SELFREMOVAL_H

#include <QStringList>

namespace appinstaller {
namespace platform {

// Makes a folder that is never removed the current directory, so that the one the
// program was started in (often its own) is not held by it: Windows keeps a folder
// that is any process's current directory. Elsewhere nothing holds it, and nothing
// changes.
void releaseWorkingDirectory();

// Reads the removal finisher (see finishRemovalAfterExit()) while it is still
// there: it lies in the program's folder, which the removal takes. Call it before
// the removal starts. Elsewhere it does nothing.
void prepareRemovalFinisher();

// Hands trees in which nothing but this program's own held files stays
// (filesHeldByThisProcess()) on to be removed once the program has ended. Every
// tree must be absolute and one the removal already took whole, after its guards.
//
// On Windows a copy of the removal finisher, the small program deployed beside the
// executable and read by prepareRemovalFinisher(), is started from a folder of its
// own in the temporary folder; it waits
// for this process to end, removes the trees without following a link, and the
// command that ran it removes its folder. Returns true once the finisher has
// accepted the trees and waits; false when it could not be started, refused them or
// did not answer within seconds (the trees stay), leaving nothing in the temporary
// folder.
// Elsewhere a file in use can be removed, no such tree ever comes about, and this
// returns true without doing anything.
bool finishRemovalAfterExit(const QStringList &trees);

} // namespace platform
} // namespace appinstaller

#endif

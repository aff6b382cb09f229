#ifndef APPINSTALLER_PLATFORM_REMOVALFINISHER_H
#define APPINSTALLER_PLATFORM_REMOVALFINISHER_H

// The removal finisher: a small program, free of Qt and of any library of the
// product's folder, that removes what the uninstaller could not remove of its own
// files while it ran. Started as
//
//   FinishRemoval.exe PROCESS-ID CREATION-TIME LIST-FILE [EVENT]
//
// it reads and deletes LIST-FILE (UTF-8, one absolute path a line), and when it
// accepts the list sets the event named EVENT, by which the process that started it
// knows it is under way. It then waits until the process PROCESS-ID, created at
// CREATION-TIME (a FILETIME as a decimal number, so that a reused process id is not
// waited for), has ended, and removes each tree with removeTreeByHandles(), trying
// again for a bounded time while something stays. It shows nothing.

#include <string>
#include <vector>

namespace appinstaller {
namespace platform {

// Exit codes of the finisher.
constexpr int kFinishedAll = 0;
constexpr int kSomethingStays = 1;
constexpr int kRefused = 2;

// How long the finisher tries again while entries are still held by someone else.
constexpr unsigned long kFinishRetryMilliseconds = 30000;

// Whether path may be a tree in the list: absolute with a drive letter or a share,
// no "." or ".." component, not a drive or share as a whole, no device or
// "\\?\" form, and an existing folder that is not a reparse point.
bool isAcceptableTree(const std::wstring &path);

// The trees in the list file's content, or false when the content is empty, is not
// UTF-8, or names any tree that is not acceptable: the whole list is refused then.
bool parseTreeList(const std::string &content, std::vector<std::wstring> &trees);

// Returns once the process has ended, at once when it is not there (any more) or its
// creation time differs.
void waitForProcessEnd(unsigned long processId, unsigned long long creationTime);

// Removes every tree, again and again until nothing stays or retryMilliseconds have
// passed. Returns what stays.
std::vector<std::wstring> removeTrees(const std::vector<std::wstring> &trees, unsigned long retryMilliseconds);

// The whole program; argv as wmain gets it.
int runRemovalFinisher(int argc, wchar_t **argv);

} // namespace platform
} // namespace appinstaller

#endif

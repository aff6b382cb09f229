#ifndef APPINSTALLER_PLATFORM_NATIVETREEREMOVAL_H
#define APPINSTALLER_PLATFORM_NATIVETREEREMOVAL_H

// Kept free of Qt so that the Win32 implementation builds, and is tested, with a
// plain C++ toolchain.

#include <string>
#include <vector>

namespace appinstaller {
namespace platform {

// The Windows walk behind removeTree() (treeremoval.h), which states the contract.
// Every folder is opened through the handle of the folder that holds it (NtCreateFile
// with a root directory), with FILE_OPEN_REPARSE_POINT, so a reparse point (a
// junction, a symbolic link, a mount point) is opened, and deleted, as itself and
// never entered, also when it took a folder's place after the listing. Entries are
// deleted through their own handles (delete on close), read-only ones after their
// read-only attribute is cleared through that same handle.
//
// directory may be named with "\" or "/", relatively or absolutely; the walk reaches
// below MAX_PATH. Files named lastName (without regard to case; none when it is
// null or empty) go after everything else in their folder. Returns the absolute
// paths, in the "\\?\" form, of what stays.
std::vector<std::wstring> removeTreeByHandles(const wchar_t *directory, int maxDepth,
                                              const wchar_t *lastName = nullptr);

} // namespace platform
} // namespace appinstaller

#endif

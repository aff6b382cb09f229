#ifndef APPINSTALLER_PLATFORM_REMOVALRIGHTS_H
#define APPINSTALLER_PLATFORM_REMOVALRIGHTS_H

// Kept free of Qt so that the Win32 implementation builds with a plain C++ toolchain.

#include <string>

namespace appinstaller {
namespace platform {

// Whether this process may delete the registry key at keyPath, a UTF-8 path such as
// "HKEY_LOCAL_MACHINE\SOFTWARE\...\Uninstall\{GUID}", in the registry view the
// program reads it in. On Windows the key must open for DELETE and KEY_SET_VALUE;
// elsewhere the stand-in's key file and the folder holding it must be writable. A key
// that is absent needs no rights and counts as deletable.
bool canDeleteRegistryKey(const std::string &keyPath);

// Whether this process may delete the directory at path (UTF-8, either separator):
// on Windows the folder must open for DELETE, or its parent for FILE_DELETE_CHILD;
// elsewhere the folder and its parent must be writable and searchable (a symbolic
// link only needs its parent). A path that is empty, relative or names nothing needs
// no rights and counts as deletable: the removal refuses it on its own.
bool canDeleteDirectory(const std::string &path);

// Whether this process runs with the rights of an elevated administrator. Never
// where elevation does not exist.
bool isElevated();

// How an attempt to run this program again with elevated rights ended.
enum class ElevatedRun {
    // The elevated copy ran to its end; its exit code is the result.
    Finished,
    // The user declined the system's elevation prompt.
    Declined,
    // It could not be started, or not waited for.
    Failed,
    // The system has no elevation to ask for.
    Unavailable
};

// Starts this program's executable again, elevated, with arguments as its whole
// command line (UTF-8), in the system's own directory rather than the current one,
// and waits for it to end. The system shows its elevation prompt. exitCode receives
// the copy's exit code when the result is Finished.
ElevatedRun runElevated(const std::string &arguments, int *exitCode);

} // namespace platform
} // namespace appinstaller

#endif

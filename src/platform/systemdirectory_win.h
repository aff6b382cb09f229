#ifndef APPINSTALLER_PLATFORM_SYSTEMDIRECTORY_WIN_H
#define APPINSTALLER_PLATFORM_SYSTEMDIRECTORY_WIN_H

// Windows only, and free of Qt.

#include <windows.h>

#include <string>

namespace appinstaller {
namespace platform {

// The system's own directory ("C:\Windows\System32"), empty when it cannot be
// read: a working directory that no product lies in, and where cmd.exe is.
inline std::wstring systemDirectory()
{
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(path, length);
}

} // namespace platform
} // namespace appinstaller

#endif

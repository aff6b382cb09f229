#include "platform/removalrights.h"
#include "platform/systemdirectory_win.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <vector>

namespace appinstaller {
namespace platform {

namespace {

std::wstring wide(const std::string &utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &text[0], size);
    return text;
}

HKEY hiveNamed(const std::wstring &name)
{
    if (name == L"HKEY_LOCAL_MACHINE")
        return HKEY_LOCAL_MACHINE;
    if (name == L"HKEY_CURRENT_USER")
        return HKEY_CURRENT_USER;
    if (name == L"HKEY_USERS")
        return HKEY_USERS;
    if (name == L"HKEY_CLASSES_ROOT")
        return HKEY_CLASSES_ROOT;
    return nullptr;
}

bool isAbsolute(const std::wstring &path)
{
    const bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
    const bool share = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
    return drive || share;
}

bool opensFor(const std::wstring &path, DWORD access)
{
    // Backup semantics open folders at all; they bypass the access check only for a
    // token whose backup and restore privileges are enabled, which an ordinary
    // administrator's are not. Other programs' handles do not count: a file in use
    // is the removal's concern, not a question of rights.
    const HANDLE handle =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() != ERROR_ACCESS_DENIED;
    CloseHandle(handle);
    return true;
}

std::wstring programPath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::wstring();
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

bool canDeleteRegistryKey(const std::string &keyPath)
{
    const std::wstring path = wide(keyPath);
    const size_t split = path.find(L'\\');
    if (split == std::wstring::npos)
        return false;
    const HKEY hive = hiveNamed(path.substr(0, split));
    if (!hive)
        return false;
    // No view flag: the default view of this process is the one its registry reads use.
    HKEY key = nullptr;
    const LONG result = RegOpenKeyExW(hive, path.substr(split + 1).c_str(), 0, DELETE | KEY_SET_VALUE, &key);
    if (result == ERROR_SUCCESS) {
        RegCloseKey(key);
        return true;
    }
    return result == ERROR_FILE_NOT_FOUND;
}

bool canDeleteDirectory(const std::string &utf8Path)
{
    std::wstring path = wide(utf8Path);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    if (!isAbsolute(path))
        return true;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() != ERROR_ACCESS_DENIED;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    if (opensFor(path, DELETE))
        return true;
    // The right to delete anything in the parent folder covers the folder as well.
    // A drive or share root has no parent; the removal never deletes one.
    const size_t separator = path.find_last_of(L'\\');
    if (separator == std::wstring::npos || separator + 1 >= path.size())
        return true;
    std::wstring parent = path.substr(0, separator);
    if (parent.size() == 2 && parent[1] == L':')
        parent += L'\\';
    return opensFor(parent, FILE_DELETE_CHILD);
}

bool isElevated()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL known = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    return known && elevation.TokenIsElevated != 0;
}

ElevatedRun runElevated(const std::string &arguments, int *exitCode)
{
    const std::wstring program = programPath();
    const std::wstring parameters = wide(arguments);
    // The copy removes the folder this program may have been started in; a working
    // directory inside it would keep that folder from being deleted.
    const std::wstring directory = systemDirectory();
    if (program.empty() || directory.empty())
        return ElevatedRun::Failed;

    // COM, which the shell may use here, is already set up on this thread by Qt's
    // Windows integration.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
    info.lpVerb = L"runas";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = directory.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return GetLastError() == ERROR_CANCELLED ? ElevatedRun::Declined : ElevatedRun::Failed;
    if (!info.hProcess)
        return ElevatedRun::Failed;

    ElevatedRun outcome = ElevatedRun::Failed;
    DWORD code = 0;
    if (WaitForSingleObject(info.hProcess, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(info.hProcess, &code)) {
        // -1 arrives as 0xFFFFFFFF and goes on as -1.
        *exitCode = static_cast<int>(code);
        outcome = ElevatedRun::Finished;
    }
    CloseHandle(info.hProcess);
    return outcome;
}

} // namespace platform
} // namespace appinstaller

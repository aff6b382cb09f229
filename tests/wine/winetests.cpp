#include "checks.h"
#include "clientprocess.h"
#include "winetests.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Keeps path open, without letting anyone delete it, until the standard input ends:
// another program's file in use, for the end-to-end runs.
int holdFile(const wchar_t *path)
{
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open %ls (error %lu)\n", path, GetLastError());
        return 1;
    }
    const int result = ClientProcess::serve();
    CloseHandle(file);
    return result;
}

// Copied in the removal finisher's place, this program is a finisher that never
// accepts its list: started by the uninstaller, it waits until something ends it.
bool standsInForTheFinisher()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const wchar_t *name = std::wcsrchr(path, L'\\');
    return name != nullptr && _wcsicmp(name + 1, L"FinishRemoval.exe") == 0;
}

} // namespace

// Runs the checks of the Win32 platform code inside the scratch directory named on
// the command line; started with --client it is the stand-in client instead, with
// --hold FILE a process that holds FILE, and under the finisher's name a finisher
// that never accepts.
int wmain(int argc, wchar_t **argv)
{
    if (standsInForTheFinisher()) {
        Sleep(INFINITE);
        return 0;
    }
    if (argc == 2 && std::wcscmp(argv[1], L"--client") == 0)
        return ClientProcess::serve();
    if (argc == 3 && std::wcscmp(argv[1], L"--hold") == 0)
        return holdFile(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %ls SCRATCH-DIRECTORY | --client | --hold FILE\n", argv[0]);
        return 2;
    }

    wchar_t scratch[MAX_PATH];
    const DWORD length = GetFullPathNameW(argv[1], MAX_PATH, scratch, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        std::fprintf(stderr, "cannot resolve the scratch directory %ls\n", argv[1]);
        return 2;
    }

    Checks checks;
    testSystemInfo(checks);
    testResources(checks);
    testProcessList(checks, scratch);
    testTreeRemoval(checks, scratch);
    testRemovalRights(checks, scratch);
    testRemovalFinisher(checks, scratch);
    return checks.finish();
}

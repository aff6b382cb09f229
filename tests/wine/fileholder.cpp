// A Windows process for the end-to-end runs under Wine that stays until it is told
// to go. Started with a path it first opens that file the way an editor keeps a
// document open: shared for reading and writing but not for deletion, so that
// nobody can remove the file while it runs. Copied under the client's name and
// started without a path, it is the running client the uninstaller must refuse.
//
// It reports "ready" on its standard output once it holds what it was asked to, and
// ends when its standard input closes, so the test knows exactly when it is there
// without waiting on a clock.
//
//   fileholder.exe [FILE]      exit code 0, or 2 when FILE cannot be opened

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t *argv[])
{
    HANDLE held = INVALID_HANDLE_VALUE;
    if (argc > 1) {
        held = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "cannot open %ls: error %lu\n", argv[1], GetLastError());
            return 2;
        }
    }

    const char ready[] = "ready\n";
    DWORD count = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), ready, sizeof(ready) - 1, &count, nullptr);
    char ignored[64];
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof(ignored), &count, nullptr) && count > 0) {
    }

    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    return 0;
}

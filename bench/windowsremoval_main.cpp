// The Windows removal of a generated tree by the program's own walk
// (removeTreeByHandles, the code behind removeTree() on Windows), against
// "cmd /c rd /s /q" on an identical tree. Both run as a process of their own,
// started and waited for by this one, so each pays the same process start-up; the
// order alternates from run to run. Without Qt, so that it runs under Wine in a
// prefix that holds nothing else.
//
//   bench-windows-removal compare --files N --directories D --large-files L
//                                 --large-size BYTES --runs R --work DIR
//   bench-windows-removal remove DIR
//
// compare prints one line, "windows-removal files=... entries=... ours_ms=...
// rd_ms=... start_ms=...", with the medians of the wall-clock times (start_ms: an
// empty "cmd /c exit", what starting a process costs here); remove is the walk
// itself, exit code 0 when nothing stays.

#include "platform/nativetreeremoval.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

using appinstaller::platform::removeTreeByHandles;

namespace {

// The same shape as the Linux benchmark's trees: leaf folders in groups of 20,
// files of 100 bytes spread over the leaves, the large files in a folder of
// their own.
constexpr int kGroupSize = 20;
constexpr int kSmallFileSize = 100;
constexpr int kMaxDepth = 200;

struct Shape
{
    int files = 20000;
    int directories = 400;
    int largeFiles = 50;
    long long largeSize = 1 << 20;

    int entryCount() const
    {
        const int groups = (directories + kGroupSize - 1) / kGroupSize;
        return 1 + groups + directories + files + (largeFiles > 0 ? 1 + largeFiles : 0);
    }
};

std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    unsigned state = 2463534242U;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xffU);
    }
    return bytes;
}

std::wstring numbered(const wchar_t *prefix, int number, int width)
{
    wchar_t digits[32];
    std::swprintf(digits, sizeof digits / sizeof digits[0], L"%0*d", width, number);
    return prefix + std::wstring(digits);
}

std::wstring leafOf(const std::wstring &root, int index)
{
    return root + L"\\" + numbered(L"g", index / kGroupSize, 3) + L"\\" + numbered(L"d", index, 5);
}

bool writeFile(const std::wstring &path, const std::string &block, long long size)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    for (long long left = size; ok && left > 0;) {
        const DWORD chunk = static_cast<DWORD>(std::min<long long>(left, static_cast<long long>(block.size())));
        DWORD written = 0;
        ok = WriteFile(file, block.data(), chunk, &written, nullptr) && written == chunk;
        left -= chunk;
    }
    return CloseHandle(file) && ok;
}

bool createTree(const Shape &shape, const std::wstring &root)
{
    if (!CreateDirectoryW(root.c_str(), nullptr))
        return false;
    for (int index = 0; index < shape.directories; ++index) {
        if (index % kGroupSize == 0
            && !CreateDirectoryW((root + L"\\" + numbered(L"g", index / kGroupSize, 3)).c_str(), nullptr))
            return false;
        if (!CreateDirectoryW(leafOf(root, index).c_str(), nullptr))
            return false;
    }
    const std::string small = pattern(kSmallFileSize);
    for (int file = 0; file < shape.files; ++file) {
        if (!writeFile(leafOf(root, file % shape.directories) + L"\\" + numbered(L"file", file, 6) + L".dat", small,
                       kSmallFileSize))
            return false;
    }
    if (shape.largeFiles == 0)
        return true;
    const std::wstring large = root + L"\\large";
    if (!CreateDirectoryW(large.c_str(), nullptr))
        return false;
    const std::string block = pattern(1 << 16);
    for (int file = 0; file < shape.largeFiles; ++file) {
        if (!writeFile(large + L"\\" + numbered(L"blob", file, 3) + L".bin", block, shape.largeSize))
            return false;
    }
    return true;
}

bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

double nowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1e3 / static_cast<double>(frequency.QuadPart);
}

// Runs a command line to its end; the wall-clock time from before the process is
// created to its end, or a negative value when it could not run or failed.
double timeProcess(std::wstring commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double began = nowMs();
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1.0;
    WaitForSingleObject(process.hProcess, INFINITE);
    const double ended = nowMs();
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 0 ? ended - began : -1.0;
}

std::wstring thisProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring systemCmd()
{
    wchar_t directory[MAX_PATH];
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L"cmd.exe";
    return std::wstring(directory, length) + L"\\cmd.exe";
}

std::wstring quoted(const std::wstring &text)
{
    return L"\"" + text + L"\"";
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

int compare(const Shape &shape, int runs, const std::wstring &work)
{
    const std::wstring self = thisProgram();
    const std::wstring cmd = systemCmd();
    std::vector<double> ours;
    std::vector<double> rd;
    std::vector<double> start;
    for (int run = 0; run < runs; ++run) {
        const std::wstring oursTree = work + L"\\" + numbered(L"ours-", run, 2);
        const std::wstring rdTree = work + L"\\" + numbered(L"rd-", run, 2);
        const auto measureOurs = [&]() {
            if (!createTree(shape, oursTree))
                return -1.0;
            return timeProcess(quoted(self) + L" remove " + quoted(oursTree));
        };
        const auto measureRd = [&]() {
            if (!createTree(shape, rdTree))
                return -1.0;
            return timeProcess(quoted(cmd) + L" /c rd /s /q " + quoted(rdTree));
        };
        double oursMs = 0.0;
        double rdMs = 0.0;
        if (run % 2 == 0) {
            oursMs = measureOurs();
            rdMs = measureRd();
        } else {
            rdMs = measureRd();
            oursMs = measureOurs();
        }
        const double startMs = timeProcess(quoted(cmd) + L" /c exit 0");
        if (oursMs < 0 || rdMs < 0 || startMs < 0 || exists(oursTree) || exists(rdTree)) {
            std::fwprintf(stderr, L"bench-windows-removal: run %d failed (ours %.1f, rd %.1f, start %.1f)\n", run + 1,
                          oursMs, rdMs, startMs);
            return 1;
        }
        ours.push_back(oursMs);
        rd.push_back(rdMs);
        start.push_back(startMs);
        std::fwprintf(stderr, L"  run %d: ours %.1f ms, cmd /c rd /s /q %.1f ms, cmd /c exit %.1f ms\n", run + 1,
                      oursMs, rdMs, startMs);
    }
    std::printf("windows-removal files=%d entries=%d ours_ms=%.2f rd_ms=%.2f start_ms=%.2f\n",
                shape.files + shape.largeFiles, shape.entryCount(), median(ours), median(rd), median(start));
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3 && std::wcscmp(argv[1], L"remove") == 0)
        return removeTreeByHandles(argv[2], kMaxDepth).empty() && !exists(argv[2]) ? 0 : 1;

    if (argc < 2 || std::wcscmp(argv[1], L"compare") != 0) {
        std::fwprintf(stderr, L"usage: bench-windows-removal compare [--files N] [--directories D] [--large-files L] "
                              L"[--large-size BYTES] [--runs R] --work DIR | remove DIR\n");
        return 2;
    }
    Shape shape;
    int runs = 5;
    std::wstring work;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::wstring option = argv[i];
        const wchar_t *value = argv[i + 1];
        if (option == L"--files")
            shape.files = std::max(0, _wtoi(value));
        else if (option == L"--directories")
            shape.directories = std::max(1, _wtoi(value));
        else if (option == L"--large-files")
            shape.largeFiles = std::max(0, _wtoi(value));
        else if (option == L"--large-size")
            shape.largeSize = std::max(0LL, _wtoi64(value));
        else if (option == L"--runs")
            runs = std::max(1, _wtoi(value));
        else if (option == L"--work")
            work = value;
    }
    if (work.empty() || !exists(work)) {
        std::fwprintf(stderr, L"bench-windows-removal: --work must name an existing folder\n");
        return 2;
    }
    return compare(shape, runs, work);
}

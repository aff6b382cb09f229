/*
 * Removes, once a given process has ended, the folder trees named in a list file.
 * runRemovalFinisher checks its arguments, reads and deletes the list, and has parseTreeList vet
 * each line through isAcceptableTree. It then sets the optional event, waits in waitForProcessEnd,
 * and hands the trees to removeTrees, which retries those that kept something. The outcome becomes
 * kFinishedAll, kSomethingStays or kRefused.
 */
#include "platform/removalfinisher.h"

#include "platform/nativetreeremoval.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace appinstaller {
namespace platform {

namespace {

// As deep as the uninstaller's own walk goes (treeremoval.h).
constexpr int kMaxDepth = 200;

// A list names a handful of trees; anything near this size is not one of ours.
constexpr DWORD kMaxListBytes = 1 << 20;

// Between two tries while something is still held.
constexpr DWORD kRetryPauseMilliseconds = 200;

bool isDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The components of relative, a path below a drive or share, each checked; false for
// an empty one (a doubled or trailing separator), "." or "..".
bool splitComponents(const std::wstring &relative, std::vector<std::wstring> &components)
{
    // Looping while start equals size lets a trailing separator yield a final empty component:
    // "a\b" gives a and b, while "a\" and an empty string are refused.
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find(L'\\', start);
        if (end == std::wstring::npos)
            end = relative.size();
        const std::wstring component = relative.substr(start, end - start);
        if (component.empty() || component == L"." || component == L"..")
            return false;
        components.push_back(component);
        start = end + 1;
    }
    return true;
}

bool hasForbiddenCharacter(const std::wstring &path)
{
    for (const wchar_t c : path) {
        // A forward slash is refused because splitComponents splits only on backslashes.
        if (c < 32 || std::wcschr(L"/*?\"<>|", c) != nullptr)
            return true;
    }
    return false;
}

std::wstring fromUtf8(const std::string &text)
{
    if (text.empty())
        return {};
    // The first call only measures. With MB_ERR_INVALID_CHARS, invalid UTF-8 makes it return 0, so
    // the text comes back empty and parseTreeList refuses it.
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), &wide[0], size);
    return wide;
}

bool readFile(const wchar_t *path, std::string &content)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than what it points to.
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    // A file over kMaxListBytes (1048576 bytes) is not read. An empty file reads as success with
    // empty content, which parseTreeList then refuses.
    bool read = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxListBytes;
    if (read) {
        content.resize(static_cast<size_t>(size.QuadPart));
        DWORD done = 0;
        read = content.empty()
               || (ReadFile(file, &content[0], static_cast<DWORD>(content.size()), &done, nullptr)
                   && done == content.size());
    }
    CloseHandle(file);
    return read;
}

bool parseNumber(const wchar_t *text, unsigned long long &number)
{
    // Demanding a leading digit excludes the leading space and sign that wcstoull would accept;
    // the end check refuses trailing text such as "12x".
    if (text == nullptr || *text < L'0' || *text > L'9')
        return false;
    wchar_t *end = nullptr;
    number = std::wcstoull(text, &end, 10);
    return end != nullptr && *end == L'\0';
}

} // namespace

bool isAcceptableTree(const std::wstring &path)
{
    if (path.size() < 4 || hasForbiddenCharacter(path))
        return false;
    std::vector<std::wstring> components;
    if (isDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\') {
        if (!splitComponents(path.substr(3), components))
            return false;
    } else if (path[0] == L'\\' && path[1] == L'\\') {
        // \\server\share\folder...: the server and the share are no tree to remove.
        if (!splitComponents(path.substr(2), components) || components.size() < 3)
            return false;
        if (components[0] == L"?" || components[0] == L".")
            return false;
    } else {
        return false;
    }
    // A colon past the drive would name a stream or a device.
    if (path.find(L':', 2) != std::wstring::npos)
        return false;

    // Refusing a junction or symbolic link keeps a tree from leading elsewhere.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
           && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool parseTreeList(const std::string &content, std::vector<std::wstring> &trees)
{
    std::string text = content;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    const std::wstring wide = fromUtf8(text);
    if (wide.empty())
        return false;

    std::vector<std::wstring> named;
    size_t start = 0;
    // Lines may end in \n or \r\n, and blank lines are skipped. One unacceptable line refuses the
    // whole list, and trees changes only when every line passes.
    while (start < wide.size()) {
        size_t end = wide.find(L'\n', start);
        if (end == std::wstring::npos)
            end = wide.size();
        std::wstring line = wide.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (!line.empty()) {
            if (!isAcceptableTree(line))
                return false;
            named.push_back(line);
        }
        start = end + 1;
    }
    if (named.empty())
        return false;
    trees = named;
    return true;
}

void waitForProcessEnd(unsigned long processId, unsigned long long creationTime)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr)
        return;
    FILETIME created = {};
    FILETIME exited = {};
    FILETIME kernel = {};
    FILETIME user = {};
    // Matching creation times tells the intended process from a later one that reused its id. A
    // mismatch, or a process that no longer opens, means nothing is waited for.
    if (GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        ULARGE_INTEGER time;
        time.LowPart = created.dwLowDateTime;
        time.HighPart = created.dwHighDateTime;
        if (time.QuadPart == creationTime)
            WaitForSingleObject(process, INFINITE);
    }
    CloseHandle(process);
}

std::vector<std::wstring> removeTrees(const std::vector<std::wstring> &trees, unsigned long retryMilliseconds)
{
    const ULONGLONG started = GetTickCount64();
    std::vector<std::wstring> pending = trees;
    std::vector<std::wstring> left;
    // Each pass retries only trees that kept something, and left is rebuilt every pass, so the
    // result is what the last pass could not remove. With 30000 ms and 200 ms pauses, that makes
    // about 150 retries.
    for (;;) {
        left.clear();
        std::vector<std::wstring> stillThere;
        for (const std::wstring &tree : pending) {
            const std::vector<std::wstring> stays = removeTreeByHandles(tree.c_str(), kMaxDepth);
            if (stays.empty())
                continue;
            stillThere.push_back(tree);
            left.insert(left.end(), stays.begin(), stays.end());
        }
        pending = stillThere;
        if (pending.empty() || GetTickCount64() - started >= retryMilliseconds)
            return left;
        Sleep(kRetryPauseMilliseconds);
    }
}

int runRemovalFinisher(int argc, wchar_t **argv)
{
    unsigned long long processId = 0;
    unsigned long long creationTime = 0;
    // argc counts the program name, so 4 or 5 means three arguments plus an optional event. An id
    // above 32 bits is refused before it is narrowed.
    if ((argc != 4 && argc != 5) || !parseNumber(argv[1], processId) || processId > 0xFFFFFFFFULL
        || !parseNumber(argv[2], creationTime))
        return kRefused;

    std::string content;
    const bool read = readFile(argv[3], content);
    // Deletion is attempted whether or not the list could be read or parsed.
    DeleteFileW(argv[3]);
    std::vector<std::wstring> trees;
    if (!read || !parseTreeList(content, trees))
        return kRefused;
    // The event is set only after the list is accepted. An event that cannot be opened refuses the
    // run.
    if (argc == 5) {
        const HANDLE accepted = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[4]);
        if (accepted == nullptr)
            return kRefused;
        SetEvent(accepted);
        CloseHandle(accepted);
    }

    waitForProcessEnd(static_cast<unsigned long>(processId), creationTime);
    return removeTrees(trees, kFinishRetryMilliseconds).empty() ? kFinishedAll : kSomethingStays;
}

} // namespace platform
} // namespace appinstaller

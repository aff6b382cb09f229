#include "platform/nativetreeremoval.h"

#include <windows.h>
#include <winternl.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace appinstaller {
namespace platform {

namespace {

// What every entry is opened for: to read and clear its attributes and delete it.
// A folder is listed as well.
constexpr ACCESS_MASK kEntryAccess = DELETE | SYNCHRONIZE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
constexpr ACCESS_MASK kFolderAccess = kEntryAccess | FILE_LIST_DIRECTORY;
constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Room for a few hundred entries per call; one buffer per open folder.
constexpr size_t kListingWords = 2048;

bool startsWith(const std::wstring &text, const wchar_t *prefix)
{
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

// The absolute form with the "\\?\" prefix, so that nothing stops at MAX_PATH. Such
// paths are taken literally by the system, which is why they are made absolute and
// cleaned first. A trailing separator is dropped: it would make the system resolve a
// link that the path itself names instead of opening the link.
std::wstring extendedLengthPath(const wchar_t *path)
{
    const DWORD size = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path, size, &full[0], nullptr);
    if (length == 0 || length >= size)
        return {};
    full.resize(length);

    if (!startsWith(full, L"\\\\?\\") && !startsWith(full, L"\\\\.\\")) {
        if (startsWith(full, L"\\\\"))
            full.replace(0, 2, L"\\\\?\\UNC\\");
        else
            full.insert(0, L"\\\\?\\");
    }
    while (full.size() > 1 && full.back() == L'\\')
        full.pop_back();
    if (full.back() == L':')
        full.push_back(L'\\');
    return full;
}

// A drive or a network share as a whole is never removed, whatever the caller says.
bool isVolumeRoot(const std::wstring &path)
{
    if (path.back() == L'\\')
        return true;
    if (!startsWith(path, L"\\\\?\\UNC\\"))
        return false;
    const size_t server = path.find(L'\\', 8);
    return server == std::wstring::npos || path.find(L'\\', server + 1) == std::wstring::npos;
}

std::wstring childPath(const std::wstring &directory, const wchar_t *name, size_t length)
{
    std::wstring path = directory;
    if (path.back() != L'\\')
        path += L'\\';
    return path.append(name, length);
}

bool isDotOrDotDot(const wchar_t *name, size_t length)
{
    return (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
}

bool isNotThere(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Opens name inside the folder open as parent. Nothing is resolved by path: the name
// is looked up in that very folder, and a reparse point found there is opened as
// itself, never followed.
HANDLE openChild(HANDLE parent, const wchar_t *name, size_t length, ACCESS_MASK access)
{
    UNICODE_STRING objectName;
    objectName.Buffer = const_cast<PWSTR>(name);
    objectName.Length = static_cast<USHORT>(length * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, parent, nullptr);
    IO_STATUS_BLOCK status = {};
    HANDLE handle = INVALID_HANDLE_VALUE;
    const NTSTATUS result =
        NtCreateFile(&handle, access, &attributes, &status, nullptr, 0, kShareAll, FILE_OPEN,
                     FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (!NT_SUCCESS(result)) {
        SetLastError(RtlNtStatusToDosError(result));
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// Wine opens a read-only entry for deletion, but not for changing its attributes,
// which it needs no change of to go there; Windows opens it for both.
HANDLE openForRemoval(HANDLE parent, const wchar_t *name, size_t length, ACCESS_MASK access)
{
    const HANDLE handle = openChild(parent, name, length, access);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED)
        return handle;
    return openChild(parent, name, length, access & ~static_cast<ACCESS_MASK>(FILE_WRITE_ATTRIBUTES));
}

bool attributesOf(HANDLE handle, DWORD &attributes)
{
    FILE_BASIC_INFO info = {};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof(info)))
        return false;
    attributes = info.FileAttributes;
    return true;
}

// Clears the read-only attribute through the handle, of a link and not of its
// target. Windows lets a read-only folder's entries go, but Wine gives such a folder
// Unix permissions without write access, which keep them: a folder to be emptied has
// it cleared first.
void clearReadOnlyAttribute(HANDLE handle, DWORD attributes)
{
    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0)
        return;
    FILE_BASIC_INFO info = {};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof(info)))
        return;
    info.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (info.FileAttributes == 0)
        info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof(info));
}

bool setDeleteOnClose(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition)) != 0;
}

// The entry goes when its handle is closed. A read-only entry refuses that until
// its read-only attribute is cleared, through the same handle, so that the
// attribute of a link is cleared and not that of what it points to.
bool markForDeletion(HANDLE handle)
{
    if (setDeleteOnClose(handle))
        return true;
    if (GetLastError() != ERROR_ACCESS_DENIED)
        return false;
    FILE_BASIC_INFO info = {};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof(info))
        || (info.FileAttributes & FILE_ATTRIBUTE_READONLY) == 0)
        return false;
    info.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (info.FileAttributes == 0)
        info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof(info)) != 0 && setDeleteOnClose(handle);
}

// A folder being emptied, with its listing read a buffer at a time through its
// handle. The path only names it in the report.
struct Level
{
    HANDLE handle;
    std::wstring path;
    std::vector<LONGLONG> listing;
    DWORD offset = 0;
    bool hasEntries = false;
    bool listed = false;
    bool keepsSomething = false;
    std::vector<std::wstring> last;
};

// The next entry of the folder, or nullptr at the end of its listing; failed tells
// an end that came from an error.
const FILE_ID_BOTH_DIR_INFO *nextEntry(Level &level, bool &failed)
{
    failed = false;
    if (!level.hasEntries) {
        const FILE_INFO_BY_HANDLE_CLASS kind = level.listed ? FileIdBothDirectoryInfo : FileIdBothDirectoryRestartInfo;
        level.listed = true;
        if (!GetFileInformationByHandleEx(level.handle, kind, level.listing.data(),
                                          static_cast<DWORD>(level.listing.size() * sizeof(LONGLONG)))) {
            failed = GetLastError() != ERROR_NO_MORE_FILES;
            return nullptr;
        }
        level.offset = 0;
        level.hasEntries = true;
    }
    const auto *entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO *>(
        reinterpret_cast<const char *>(level.listing.data()) + level.offset);
    if (entry->NextEntryOffset == 0)
        level.hasEntries = false;
    else
        level.offset += entry->NextEntryOffset;
    return entry;
}

class Walk
{
public:
    Walk(int maxDepth, const wchar_t *lastName)
        : m_maxDepth(maxDepth)
        , m_lastName(lastName == nullptr ? L"" : lastName)
    {
    }

    std::vector<std::wstring> left;

    // Empties the folder open as top, which stays open. Depth-first with an explicit
    // stack of open folders, bounded by the depth limit. Returns whether something
    // below top stays.
    bool empty(HANDLE top, const std::wstring &topPath)
    {
        std::vector<Level> levels;
        levels.push_back(makeLevel(top, topPath));
        bool topKeepsSomething = false;

        while (!levels.empty()) {
            bool failed = false;
            const FILE_ID_BOTH_DIR_INFO *entry = nextEntry(levels.back(), failed);
            if (entry == nullptr) {
                Level done = std::move(levels.back());
                levels.pop_back();
                if (failed) {
                    left.push_back(done.path);
                    done.keepsSomething = true;
                }
                removeLast(done);
                if (levels.empty()) {
                    topKeepsSomething = done.keepsSomething;
                    break;
                }
                if (!removeFolder(done))
                    levels.back().keepsSomething = true;
                continue;
            }
            const size_t length = entry->FileNameLength / sizeof(wchar_t);
            if (isDotOrDotDot(entry->FileName, length))
                continue;
            if (isLastName(entry->FileName, length) && (entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                levels.back().last.emplace_back(entry->FileName, length);
                continue;
            }
            if (!removeEntry(levels, entry->FileName, length, entry->FileAttributes))
                levels.back().keepsSomething = true;
        }
        return topKeepsSomething;
    }

private:
    static Level makeLevel(HANDLE handle, std::wstring path)
    {
        Level level;
        level.handle = handle;
        level.path = std::move(path);
        level.listing.resize(kListingWords);
        return level;
    }

    bool isLastName(const wchar_t *name, size_t length) const
    {
        return !m_lastName.empty() && length == m_lastName.size()
               && _wcsnicmp(name, m_lastName.c_str(), length) == 0;
    }

    // Deletes the files kept for last, through the folder's handle like any other.
    void removeLast(Level &folder)
    {
        for (const std::wstring &name : folder.last) {
            const HANDLE handle = openForRemoval(folder.handle, name.c_str(), name.size(), kEntryAccess);
            if (handle == INVALID_HANDLE_VALUE && isNotThere(GetLastError()))
                continue;
            const bool removed = handle != INVALID_HANDLE_VALUE && markForDeletion(handle);
            if (handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
            if (!removed) {
                left.push_back(childPath(folder.path, name.c_str(), name.size()));
                folder.keepsSomething = true;
            }
        }
    }

    // An emptied folder goes; one that keeps something of its own is not listed,
    // what it keeps is.
    bool removeFolder(const Level &folder)
    {
        const bool removed = markForDeletion(folder.handle);
        CloseHandle(folder.handle);
        if (!removed && !folder.keepsSomething)
            left.push_back(folder.path);
        return removed;
    }

    // Deletes a file or reparse point at once; opens a folder and puts it on the
    // stack. What the entry is comes from its own handle, not from the listing,
    // which may be out of date by then. False when the entry stays.
    bool removeEntry(std::vector<Level> &levels, const wchar_t *name, size_t length, DWORD listedAttributes)
    {
        const bool listedAsFolder = (listedAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                                    && (listedAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        const ACCESS_MASK access = listedAsFolder ? kFolderAccess : kEntryAccess;
        const HANDLE handle = openForRemoval(levels.back().handle, name, length, access);
        if (handle == INVALID_HANDLE_VALUE) {
            if (isNotThere(GetLastError()))
                return true;
            left.push_back(childPath(levels.back().path, name, length));
            return false;
        }
        DWORD attributes = 0;
        if (!attributesOf(handle, attributes)) {
            CloseHandle(handle);
            left.push_back(childPath(levels.back().path, name, length));
            return false;
        }
        const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                              && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        // Listed as a reparse point, opened as a plain folder: the open went through
        // the link (Wine does so with its Unix links), and what the handle holds is
        // not the tree's. Neither entered nor deleted through that handle.
        const bool listedAsLink = (listedAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (isFolder && listedAsLink) {
            CloseHandle(handle);
            left.push_back(childPath(levels.back().path, name, length));
            return false;
        }
        if (!isFolder) {
            const bool removed = markForDeletion(handle);
            CloseHandle(handle);
            if (!removed)
                left.push_back(childPath(levels.back().path, name, length));
            return removed;
        }
        // A folder that was a file when listed was not opened for listing: it stays
        // rather than be looked up again by its name.
        if (!listedAsFolder || levels.size() > static_cast<size_t>(m_maxDepth)) {
            CloseHandle(handle);
            left.push_back(childPath(levels.back().path, name, length));
            return false;
        }
        clearReadOnlyAttribute(handle, attributes);
        std::wstring path = childPath(levels.back().path, name, length);
        levels.push_back(makeLevel(handle, std::move(path)));
        return true;
    }

    const int m_maxDepth;
    const std::wstring m_lastName;
};

} // namespace

std::vector<std::wstring> removeTreeByHandles(const wchar_t *directory, int maxDepth, const wchar_t *lastName)
{
    if (directory == nullptr || directory[0] == L'\0')
        return {std::wstring()};
    const std::wstring top = extendedLengthPath(directory);
    if (top.empty() || isVolumeRoot(top))
        return {top.empty() ? std::wstring(directory) : top};

    // The attributes by path as well as by handle: a system that opens a link's
    // target in spite of FILE_FLAG_OPEN_REPARSE_POINT (Wine, with its Unix links)
    // still names the link a reparse point here.
    const DWORD named = GetFileAttributesW(top.c_str());
    if (named == INVALID_FILE_ATTRIBUTES)
        return isNotThere(GetLastError()) ? std::vector<std::wstring>() : std::vector<std::wstring>{top};
    if ((named & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || (named & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return {top};

    const HANDLE handle = CreateFileW(top.c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return isNotThere(GetLastError()) ? std::vector<std::wstring>() : std::vector<std::wstring>{top};
    DWORD attributes = 0;
    if (!attributesOf(handle, attributes) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
        || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        CloseHandle(handle);
        return {top};
    }

    clearReadOnlyAttribute(handle, attributes);
    Walk walk(maxDepth, lastName);
    const bool keepsSomething = walk.empty(handle, top);
    const bool removed = !keepsSomething && markForDeletion(handle);
    CloseHandle(handle);
    if (!removed && !keepsSomething)
        walk.left.push_back(top);
    return walk.left;
}

} // namespace platform
} // namespace appinstaller

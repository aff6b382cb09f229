/*
 * Exercises removeTreeByHandles, which removes a directory tree and returns the paths it left
 * behind. It is run against trees built here: plain trees with read-only, hidden and system
 * entries and paths past MAX_PATH, named in several spellings; a tree one level past the walk's
 * depth limit; and trees holding junctions, symbolic links or Wine's Unix links that point at a
 * user's folder. Each case builds its tree under the scratch directory, runs the walk, then
 * compares the returned list with what still exists. For links it also checks that the linked
 * folder lists exactly as it did before. Two cases set the current directory to the scratch
 * directory so that they can name their trees relatively.
 */
#include "checks.h"
#include "testfiles.h"
#include "winetests.h"

#include "platform/nativetreeremoval.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using appinstaller::platform::removeTreeByHandles;

namespace {

std::wstring withForwardSlashes(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

// Three 100-character levels take every path below them past MAX_PATH.
std::wstring deepDirectoryBelow(const std::wstring &directory)
{
    // Three 100-character names plus three separators add 303 characters to any directory, so
    // every path inside the result is longer than MAX_PATH (260).
    return directory + L"\\" + std::wstring(100, L'a') + L"\\" + std::wstring(100, L'b') + L"\\"
           + std::wstring(100, L'c');
}

bool makeDeepDirectory(const std::wstring &directory)
{
    const std::wstring a = directory + L"\\" + std::wstring(100, L'a');
    const std::wstring b = a + L"\\" + std::wstring(100, L'b');
    // The levels are made parent first, and && stops at the first one that fails.
    return makeDirectory(a) && makeDirectory(b) && makeDirectory(deepDirectoryBelow(directory));
}

// Everything a product directory holds apart from links: nested and empty folders,
// read-only, hidden and system entries, and paths past MAX_PATH.
bool makePlainTree(const std::wstring &root)
{
    // && stops at the first failed step, so false means the tree is incomplete. The read-only
    // attribute goes on readonly-folder only after kept.txt has been written into it.
    return makeDirectory(root) && writeFile(root + L"\\top.txt", "top")
           && makeDirectory(root + L"\\empty") && makeDirectory(root + L"\\sub")
           && writeFile(root + L"\\sub\\inner.txt", "inner")
           && writeFile(root + L"\\sub\\readonly.txt", "read-only")
           && setAttributes(root + L"\\sub\\readonly.txt", FILE_ATTRIBUTE_READONLY)
           && writeFile(root + L"\\sub\\hidden.txt", "hidden")
           && setAttributes(root + L"\\sub\\hidden.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)
           && makeDirectory(root + L"\\sub\\readonly-folder")
           && writeFile(root + L"\\sub\\readonly-folder\\kept.txt", "kept")
           && setAttributes(root + L"\\sub\\readonly-folder", FILE_ATTRIBUTE_READONLY)
           && makeDeepDirectory(root) && writeFile(deepDirectoryBelow(root) + L"\\deep.txt", "deep");
}

// The walk's own depth limit in these checks: small, so that a tree past it is cheap.
const int kDepth = 8;

// Every plain check walks with the same kDepth, which is the limit testDepthLimit builds against.
std::vector<std::wstring> removeTree(const std::wstring &directory)
{
    return removeTreeByHandles(directory.c_str(), kDepth);
}

// What a failed check names of what the walk left, so that its line says why.
std::string staying(const std::vector<std::wstring> &left)
{
    // Only the first leftover is named, which is enough to tell why a check failed.
    return left.empty() ? std::string() : " (left: " + toAnsi(left.front()) + ")";
}

void testPlainTree(Checks &checks, const std::wstring &scratch)
{
    const std::wstring root = scratch + L"\\plain";

    struct Spelling
    {
        const char *what;
        std::wstring path;
    };
    const Spelling spellings[] = {
        {"with backslashes", root},
        {"with forward slashes", withForwardSlashes(root)},
        {"with a trailing separator", root + L"\\"},
        {"in the \\\\?\\ form", L"\\\\?\\" + root},
        {"relative to the current directory", L"plain"},
    };
    // This must run before the loop for the relative spelling to name root.
    SetCurrentDirectoryW(scratch.c_str());
    for (const Spelling &spelling : spellings) {
        // The tree is rebuilt on each pass, because the pass before removed it.
        checks.expect(makePlainTree(root), "a tree without links is made, reaching past MAX_PATH");
        const std::vector<std::wstring> left = removeTree(spelling.path);
        checks.expect(left.empty() && !exists(root),
                      std::string("a tree with read-only, hidden and system entries and paths past MAX_PATH, named ")
                          + spelling.what + ", is removed whole" + staying(left));
    }

    checks.expect(makePlainTree(root) && writeFile(root + L"\\AppConfig.xml", "<Config/>")
                      && writeFile(root + L"\\sub\\appconfig.XML", "<Config/>")
                      && setAttributes(root + L"\\sub\\appconfig.XML", FILE_ATTRIBUTE_READONLY),
                  "a tree with setup descriptions, one of them read-only, is made");
    // The third argument names the setup descriptions. The copy in sub differs in case and is
    // read-only, and the check expects both copies gone along with the rest of the tree.
    checks.expect(removeTreeByHandles(root.c_str(), kDepth, L"AppConfig.xml").empty() && !exists(root),
                  "the setup descriptions, kept for last in their folders, go with the rest of the tree");

    checks.expect(removeTree(scratch + L"\\missing").empty(), "a directory that does not exist leaves nothing");
    checks.expect(makeDirectory(root) && writeFile(root + L"\\top.txt", "top"), "a file to name is made");
    // A file named as the root comes back as the single leftover, in the form extendedPath gives,
    // and it is not deleted.
    checks.expect(removeTree(root + L"\\top.txt") == std::vector<std::wstring>{extendedPath(root + L"\\top.txt")}
                      && exists(root + L"\\top.txt"),
                  "a file is not a tree: it is reported and stays");
    // A null path and an empty path each yield exactly one entry, so a caller never sees an empty
    // list that would read as success.
    checks.expect(removeTreeByHandles(nullptr, kDepth).size() == 1 && removeTreeByHandles(L"", kDepth).size() == 1,
                  "no directory at all is reported, not taken for a removed one");
    // The existence of C:\windows afterwards shows that nothing under the refused root was
    // touched.
    checks.expect(removeTree(L"C:\\").size() == 1 && removeTree(L"C:/").size() == 1 && exists(L"C:\\windows"),
                  "a drive root is refused and left alone");
}

// Folders nested past the depth limit stay, with what is in them, and are reported;
// everything above them that holds nothing else goes.
void testDepthLimit(Checks &checks, const std::wstring &scratch)
{
    const std::wstring root = scratch + L"\\nested";
    std::wstring path = root;
    bool made = makeDirectory(root) && writeFile(root + L"\\top.txt", "top");
    // This makes kDepth levels of "d" below root. With kDepth 8, root\d repeated eight times is
    // the deepest level within the limit, and tooDeep is the ninth.
    for (int level = 0; level < kDepth; ++level) {
        path += L"\\d";
        made = made && makeDirectory(path);
    }
    const std::wstring tooDeep = path + L"\\d";
    made = made && makeDirectory(tooDeep) && writeFile(tooDeep + L"\\bottom.txt", "bottom");
    checks.expect(made, "a tree one level deeper than the limit is made");

    const std::vector<std::wstring> left = removeTree(root);
    // The report is a single entry, even though the ancestors of tooDeep must remain to hold it.
    checks.expect(left == std::vector<std::wstring>{extendedPath(tooDeep)},
                  "only the folder past the depth limit is reported");
    checks.expect(exists(tooDeep + L"\\bottom.txt") && !exists(root + L"\\top.txt"),
                  "the folder past the limit keeps its file; the rest of the tree is gone");
}

// Laid out like the mount-point form of a reparse data buffer: a tag, a data length and a reserved
// word, then offset and length words for the substitute and print names, then the names
// themselves.
struct MountPointBuffer
{
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset;
    WORD substituteLength;
    WORD printOffset;
    WORD printLength;
    // The two names share this buffer, each followed by its terminator.
    WCHAR paths[2048];
};

// The header is the tag (4 bytes), dataLength (2) and reserved (2). The bytes counted in
// dataLength start after it.
const DWORD kMountPointHeaderBytes = 8;
// These are the four WORD offset and length fields that precede the names.
const DWORD kMountPointOffsetsBytes = 8;

// A junction, made the way mklink /J makes one: an empty directory given a
// mount-point reparse point. Returns 0, or the error that stopped it.
DWORD makeJunction(const std::wstring &link, const std::wstring &target)
{
    if (!makeDirectory(link))
        return GetLastError();
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory at all, and
    // FILE_FLAG_OPEN_REPARSE_POINT makes the handle refer to the directory itself.
    const HANDLE directory = CreateFileW(extendedPath(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (directory == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // The empty directory made above is removed, so a failed attempt leaves no plain folder
        // where the link should be.
        RemoveDirectoryW(extendedPath(link).c_str());
        return error;
    }
    const std::wstring substitute = L"\\??\\" + target;
    MountPointBuffer buffer = {};
    const size_t substituteBytes = substitute.size() * sizeof(WCHAR);
    const size_t printBytes = target.size() * sizeof(WCHAR);
    buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
    buffer.substituteOffset = 0;
    buffer.substituteLength = static_cast<WORD>(substituteBytes);
    buffer.printOffset = static_cast<WORD>(substituteBytes + sizeof(WCHAR));
    buffer.printLength = static_cast<WORD>(printBytes);
    std::memcpy(buffer.paths, substitute.c_str(), substituteBytes + sizeof(WCHAR));
    std::memcpy(reinterpret_cast<char *>(buffer.paths) + buffer.printOffset, target.c_str(), printBytes + sizeof(WCHAR));
    // dataLength counts the offset block, both names and their two terminators, but not the 8-byte
    // header.
    buffer.dataLength = static_cast<WORD>(kMountPointOffsetsBytes + substituteBytes + printBytes + 2 * sizeof(WCHAR));

    DWORD returned = 0;
    const bool made = DeviceIoControl(directory, FSCTL_SET_REPARSE_POINT, &buffer,
                                      kMountPointHeaderBytes + buffer.dataLength, nullptr, 0, &returned, nullptr)
                      != 0;
    // The error is read before CloseHandle, which could replace the thread's last error.
    const DWORD error = made ? 0 : GetLastError();
    CloseHandle(directory);
    if (!made)
        RemoveDirectoryW(extendedPath(link).c_str());
    return error;
}

bool isReparsePoint(const std::wstring &path)
{
    // The path goes through extendedPath so that links past MAX_PATH can be queried too.
    const DWORD attributes = GetFileAttributesW(extendedPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The read-only attribute of the link itself, not of the folder it points to.
bool makeLinkReadOnly(const std::wstring &link)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens the link rather than its target. The current attributes
    // are read and ORed, so the reparse-point and directory bits stay as they were.
    const HANDLE handle = CreateFileW(extendedPath(link).c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0,
                                      nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    FILE_BASIC_INFO info = {};
    bool made = false;
    if (GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof(info))) {
        info.FileAttributes |= FILE_ATTRIBUTE_READONLY;
        made = SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof(info)) != 0;
    }
    CloseHandle(handle);
    return made;
}

// A user's folder that a link inside the product directory points at. A link inside
// it back to itself shows any descent: the walk would remove that link.
bool makeOutsideFolder(const std::wstring &outside)
{
    return makeDirectory(outside) && writeFile(outside + L"\\keep.txt", "the user's")
           && makeDirectory(outside + L"\\nested") && writeFile(outside + L"\\nested\\deep.txt", "the user's too");
}

void testJunctions(Checks &checks, const std::wstring &scratch)
{
    const std::wstring base = scratch + L"\\junctions";
    const std::wstring outside = base + L"\\outside";
    const std::wstring tree = base + L"\\tree";
    checks.expect(makeDirectory(base) && makeOutsideFolder(outside) && makeDirectory(tree)
                      && writeFile(tree + L"\\own.txt", "the product's") && makeDirectory(tree + L"\\sub"),
                  "a product tree and a user's folder are made for junctions");

    // The first junction doubles as a probe: if it cannot be made, the whole case is skipped
    // instead of failing.
    const DWORD error = makeJunction(tree + L"\\sub\\to-outside", outside);
    if (error != 0 || !isReparsePoint(tree + L"\\sub\\to-outside")) {
        checks.skip("junctions: this system cannot make one (error " + std::to_string(error) + ")");
        return;
    }
    // The loop junction sits inside the user's folder and points back at it.
    const bool made = makeJunction(outside + L"\\nested\\loop", outside) == 0
                      && makeJunction(tree + L"\\read-only-junction", outside) == 0
                      && makeLinkReadOnly(tree + L"\\read-only-junction") && makeDeepDirectory(tree)
                      && makeJunction(deepDirectoryBelow(tree) + L"\\deep-junction", outside) == 0;
    checks.expect(made, "junctions are made: in the tree, read-only, past MAX_PATH, and in the user's folder");
    // The listing is taken before the walk, so that any change made through a junction shows as a
    // difference.
    const std::vector<std::wstring> outsideBefore = listTree(outside);

    checks.expect(removeTreeByHandles(tree.c_str(), 16).empty() && !exists(tree),
                  "the tree goes whole, its junctions (the read-only one and the one past MAX_PATH included) as links");
    checks.expect(listTree(outside) == outsideBefore,
                  "the user's folder, with the junction inside it, is exactly as it was");
}

void testSymbolicLinks(Checks &checks, const std::wstring &scratch)
{
    const std::wstring base = scratch + L"\\symlinks";
    const std::wstring outside = base + L"\\outside";
    const std::wstring tree = base + L"\\tree";
    checks.expect(makeDirectory(base) && makeOutsideFolder(outside) && makeDirectory(tree)
                      && writeFile(tree + L"\\own.txt", "the product's"),
                  "a product tree and a user's folder are made for symbolic links");

    // Both results are ignored, and success is judged afterwards by isReparsePoint.
    const DWORD unprivileged = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    const std::wstring folderLink = tree + L"\\folder-link";
    const std::wstring fileLink = tree + L"\\file-link.txt";
    CreateSymbolicLinkW(folderLink.c_str(), outside.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | unprivileged);
    CreateSymbolicLinkW(fileLink.c_str(), (outside + L"\\keep.txt").c_str(), unprivileged);
    if (!isReparsePoint(folderLink) || !isReparsePoint(fileLink)) {
        checks.skip("symbolic links: this system makes none here (error " + std::to_string(GetLastError()) + ")");
        return;
    }
    const std::vector<std::wstring> outsideBefore = listTree(outside);
    checks.expect(removeTree(tree).empty() && !exists(tree),
                  "the tree goes whole, the folder and the file symbolic link as links");
    checks.expect(listTree(outside) == outsideBefore, "what they pointed to is exactly as it was");
}

// Wine cannot make a junction or a symbolic link, but presents a Unix symbolic link to
// a folder as a directory reparse point, so these trees (laid out by the test's
// wrapper) let the walk meet real reparse points. The folder each link points to
// holds such a link to an empty folder: a walk that descended into the first link
// would meet the second and cost that folder. Whether Wine deletes the link itself
// as a link varies, so what is checked is that nothing is followed and that the
// report is true: what it names stays, and what it does not name is gone.
void testUnixLinks(Checks &checks, const std::wstring &scratch)
{
    if (!runsUnderWine()) {
        checks.skip("Unix symbolic links: only Wine presents them as reparse points");
        return;
    }
    const std::wstring base = scratch + L"\\unix-links";
    const std::wstring outside = base + L"\\outside";
    const std::wstring tree = base + L"\\tree";
    const std::wstring deep = base + L"\\deep";
    // The trees are prepared before the program starts, so this only confirms that Wine shows
    // their links as reparse points.
    checks.expect(isReparsePoint(tree + L"\\sub\\to-outside") && isReparsePoint(outside + L"\\nested\\bait-link")
                      && isReparsePoint(deepDirectoryBelow(deep) + L"\\deep-link"),
                  "Wine presents the Unix links of the prepared trees as reparse points");
    const std::vector<std::wstring> outsideBefore = listTree(outside);

    // Naming the link itself as the root yields that link as the single leftover.
    checks.expect(removeTree(tree + L"\\sub\\to-outside")
                      == std::vector<std::wstring>{extendedPath(tree + L"\\sub\\to-outside")},
                  "a directory that is itself a link is not walked and is reported");
    checks.expect(listTree(outside) == outsideBefore && exists(outside + L"\\bait"),
                  "the folder that directory points to is left as it was");

    struct Walk
    {
        const char *what;
        std::wstring path;
        std::wstring root;
    };
    const Walk walks[] = {
        {"a link one level down, the tree named with forward slashes", withForwardSlashes(tree), tree},
        {"a link past MAX_PATH, the tree named relatively", L"unix-links\\deep", deep},
    };
    // The relative walk "unix-links\deep" resolves against the scratch directory set here.
    SetCurrentDirectoryW(scratch.c_str());
    for (const Walk &walk : walks) {
        const std::vector<std::wstring> left = removeTreeByHandles(walk.path.c_str(), 16);
        // An empty report demands that the root is gone. Otherwise every reported path must still
        // exist.
        const bool reportTrue = left.empty() ? !exists(walk.root)
                                             : std::all_of(left.begin(), left.end(), [](const std::wstring &path) {
                                                   return exists(path);
                                               });
        checks.expect(reportTrue, std::string("what the walk reports stays, and nothing else, for ") + walk.what);
        checks.expect(listTree(outside) == outsideBefore && exists(outside + L"\\bait"),
                      std::string("the linked folder is left as it was, for ") + walk.what);
    }
    // The first walk removed the tree's own file whether or not the link itself went with it.
    checks.expect(!exists(tree + L"\\own.txt"), "the tree's own file is gone");
}

} // namespace

// The cases run in this order, each in its own subfolder of the scratch directory, and the last
// two set the current directory themselves.
void testTreeRemoval(Checks &checks, const std::wstring &scratch)
{
    testPlainTree(checks, scratch);
    testDepthLimit(checks, scratch);
    testJunctions(checks, scratch);
    testSymbolicLinks(checks, scratch);
    testUnixLinks(checks, scratch);
}

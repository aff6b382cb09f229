/*
 * Checks the removal finisher in several ways: isAcceptableTree against a table of paths;
 * runRemovalFinisher given a process id, a creation time, a list file and an optional event name;
 * and removeTrees with and without time to retry. Each check records its result in Checks and
 * carries on, so one failure does not hide the rest. Every case works under scratch with names of
 * its own. The waiting case starts this same executable as a ClientProcess and runs the finisher
 * on a second thread while the test controls the client.
 */
#include "checks.h"
#include "clientprocess.h"
#include "testfiles.h"
#include "winetests.h"

#include "platform/removalfinisher.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace appinstaller::platform;

namespace {

// A small product tree: nested, read-only and hidden entries.
bool makeTree(const std::wstring &root)
{
    // The && chain stops at the first failed step, so false can mean a partly made tree.
    return makeDirectory(root) && writeFile(root + L"\\Uninstall.exe", "program")
           && makeDirectory(root + L"\\translations") && writeFile(root + L"\\translations\\a_en.qm", "catalogue")
           && writeFile(root + L"\\readonly.dll", "library")
           && setAttributes(root + L"\\readonly.dll", FILE_ATTRIBUTE_READONLY)
           && writeFile(root + L"\\hidden.dat", "hidden") && setAttributes(root + L"\\hidden.dat", FILE_ATTRIBUTE_HIDDEN);
}

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    // The first call, given no buffer, returns the byte count needed. The second fills a string of
    // exactly that size; because the length is passed, no terminating zero is written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

int runFinisher(const std::vector<std::wstring> &arguments)
{
    // A copy is taken because argv points into these strings, which must be writable and stay
    // alive for the whole call.
    std::vector<std::wstring> owned = arguments;
    owned.insert(owned.begin(), L"FinishRemoval.exe");
    // One slot more than the arguments, left null, ends argv as a C main expects.
    std::vector<wchar_t *> argv(owned.size() + 1, nullptr);
    std::transform(owned.begin(), owned.end(), argv.begin(), [](std::wstring &argument) { return &argument[0]; });
    return runRemovalFinisher(static_cast<int>(owned.size()), argv.data());
}

unsigned long long creationTimeOf(unsigned long processId)
{
    // 0 stands for any failure, whether the process cannot be opened or its times cannot be read.
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr)
        return 0;
    FILETIME created = {};
    FILETIME exited = {};
    FILETIME kernel = {};
    FILETIME user = {};
    ULARGE_INTEGER time = {};
    if (GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        // The creation time's two 32-bit halves are joined into the one 64-bit count that is
        // passed to the finisher as text.
        time.LowPart = created.dwLowDateTime;
        time.HighPart = created.dwHighDateTime;
    }
    CloseHandle(process);
    return time.QuadPart;
}

void testAcceptableTrees(Checks &checks, const std::wstring &scratch)
{
    const std::wstring tree = scratch + L"\\accepted";
    checks.expect(makeDirectory(tree) && writeFile(tree + L"\\file.txt", "file"), "finisher: tree made");
    const std::wstring drive = scratch.substr(0, 3);

    struct Row
    {
        const char *what;
        std::wstring path;
        bool accepted;
    };
    // Only a plainly written absolute path to an existing folder is expected to pass. Every other
    // spelling must be refused: dots, doubled or trailing separators, prefixes, a stream, a file
    // or a missing folder.
    const Row rows[] = {
        {"an existing folder", tree, true},
        {"the drive", drive, false},
        {"the drive without separator", drive.substr(0, 2), false},
        {"a relative path", L"accepted", false},
        {"a path relative to the drive", drive.substr(0, 2) + tree.substr(3), false},
        {"a missing folder", scratch + L"\\missing", false},
        {"a file", tree + L"\\file.txt", false},
        {"a path through ..", tree + L"\\..\\accepted", false},
        {"a path through .", scratch + L"\\.\\accepted", false},
        {"a trailing separator", tree + L"\\", false},
        {"a doubled separator", scratch + L"\\\\accepted", false},
        {"forward slashes", drive.substr(0, 2) + L"/" + tree.substr(3), false},
        {"the extended-length form", L"\\\\?\\" + tree, false},
        {"a device path", L"\\\\.\\" + tree, false},
        {"a share as a whole", L"\\\\server\\share", false},
        {"a stream", tree + L":stream", false},
        {"empty", L"", false},
    };
    for (const Row &row : rows)
        checks.expect(isAcceptableTree(row.path) == row.accepted,
                      std::string("finisher: ") + row.what + (row.accepted ? " is accepted" : " is refused"));
}

// A list naming only acceptable trees: they go, and only they; the list file goes.
void testRemovesListedTrees(Checks &checks, const std::wstring &scratch)
{
    const std::wstring first = scratch + L"\\listed-one";
    // This name holds spaces and characters that the command shell treats specially, and the tree
    // is still expected to be removed.
    const std::wstring second = scratch + L"\\listed two %PATH% ^";
    const std::wstring beside = scratch + L"\\beside";
    const std::wstring list = scratch + L"\\trees.txt";
    checks.expect(makeTree(first) && makeTree(second) && makeTree(beside), "finisher: trees made");
    // A snapshot of the unlisted tree, compared afterwards to show it was not touched.
    const std::vector<std::wstring> besideBefore = listTree(beside);
    // The list starts with a UTF-8 byte order mark and mixes CRLF and LF line ends.
    checks.expect(writeFile(list, "\xEF\xBB\xBF" + utf8(first) + "\r\n" + utf8(second) + "\n"), "finisher: list written");

    // A manual-reset event, created unset. The finisher is expected to set it once it accepts the
    // list, and it then stays set, so it can be tested without waiting.
    const HANDLE accepted = CreateEventW(nullptr, TRUE, FALSE, L"Local\\finisher-test-accepted");
    // The process id and creation time are 0, followed by the list and the event name.
    const int code = runFinisher({L"0", L"0", list, L"Local\\finisher-test-accepted"});

    checks.expect(code == kFinishedAll, "finisher: a list of trees finishes with exit code 0");
    checks.expect(WaitForSingleObject(accepted, 0) == WAIT_OBJECT_0, "finisher: tells that it accepted the list");
    CloseHandle(accepted);
    checks.expect(!exists(first) && !exists(second), "finisher: the listed trees are gone");
    checks.expect(listTree(beside) == besideBefore && exists(beside), "finisher: a tree not listed is untouched");
    checks.expect(!exists(list), "finisher: the list file is deleted");
}

// A list with any entry that is not acceptable is refused whole: nothing is removed.
void testRefusedLists(Checks &checks, const std::wstring &scratch)
{
    const std::wstring tree = scratch + L"\\kept";
    checks.expect(makeTree(tree), "finisher: tree made");
    const std::vector<std::wstring> before = listTree(tree);
    const std::wstring list = scratch + L"\\refused.txt";

    struct Row
    {
        const char *what;
        std::string content;
    };
    // Every content starts with a tree to remove, so a refusal shows in that tree staying whole.
    const Row rows[] = {
        {"the drive", utf8(tree) + "\r\n" + utf8(scratch.substr(0, 3)) + "\r\n"},
        {"a relative path", utf8(tree) + "\r\nkept\r\n"},
        {"a missing folder", utf8(tree) + "\r\n" + utf8(scratch + L"\\missing") + "\r\n"},
        {"a path through ..", utf8(tree + L"\\..\\kept") + "\r\n"},
        {"an empty list", ""},
        {"bytes that are not UTF-8", utf8(tree) + "\xff\xfe\r\n"},
    };
    // All rows share this event; since it is manual-reset, any row that was wrongly accepted would
    // leave it set for every row after it.
    const HANDLE accepted = CreateEventW(nullptr, TRUE, FALSE, L"Local\\finisher-test-refused");
    for (const Row &row : rows) {
        checks.expect(writeFile(list, row.content), "finisher: list written");
        const int code = runFinisher({L"0", L"0", list, L"Local\\finisher-test-refused"});
        checks.expect(code == kRefused, std::string("finisher: a list with ") + row.what + " is refused");
        checks.expect(WaitForSingleObject(accepted, 0) == WAIT_TIMEOUT,
                      std::string("finisher: a list with ") + row.what + " is not reported accepted");
        checks.expect(listTree(tree) == before && exists(tree),
                      std::string("finisher: a list with ") + row.what + " removes nothing");
        // The list file is expected to be deleted even when the list is refused.
        checks.expect(!exists(list), std::string("finisher: the list with ") + row.what + " is deleted");
    }

    // A valid list, so that each call below can only be refused because of its arguments.
    checks.expect(writeFile(list, utf8(tree)), "finisher: list written");
    struct Arguments
    {
        const char *what;
        std::vector<std::wstring> arguments;
    };
    // Each call differs from a valid one in one argument; the last names an event that this test
    // never creates.
    const Arguments calls[] = {
        {"no list", {L"0", L"0"}},
        {"a process id that is no number", {L"12a", L"0", list}},
        {"a negative process id", {L"-1", L"0", list}},
        {"a creation time that is no number", {L"0", L"", list}},
        {"a missing list file", {L"0", L"0", scratch + L"\\no-such-list.txt"}},
        {"an event that nobody waits on", {L"0", L"0", list, L"Local\\finisher-test-nobody"}},
    };
    for (const Arguments &call : calls) {
        checks.expect(runFinisher(call.arguments) == kRefused, std::string("finisher: ") + call.what + " is refused");
        checks.expect(listTree(tree) == before, std::string("finisher: ") + call.what + " removes nothing");
        // The list is rewritten after every call, since a refused call may delete it.
        checks.expect(writeFile(list, utf8(tree)), "finisher: list written again");
    }
    // Removes the list left by the last rewrite.
    DeleteFileW(list.c_str());
    CloseHandle(accepted);
}

// The arguments and result of a finisher run on another thread; code stays -1 until runFinisher
// returns.
struct FinisherRun
{
    std::vector<std::wstring> arguments;
    int code = -1;
};

// The finisher runs on its own thread because it blocks while it waits for the process.
DWORD WINAPI runFinisherThread(void *parameter)
{
    auto *run = static_cast<FinisherRun *>(parameter);
    run->code = runFinisher(run->arguments);
    return 0;
}

// The finisher waits for the process it is given, and only for that very process:
// one whose creation time differs is a reused id, not waited for.
void testWaitsForTheProcess(Checks &checks, const std::wstring &scratch)
{
    struct Row
    {
        const char *what;
        bool sameCreationTime;
    };
    const Row rows[] = {{"the running process", true}, {"a reused process id", false}};
    int index = 0;
    for (const Row &row : rows) {
        const std::wstring tree = scratch + L"\\waiting" + std::to_wstring(index);
        // index++ sits on this second line so that the tree and the list share one number.
        const std::wstring list = scratch + L"\\waiting" + std::to_wstring(index++) + L".txt";
        checks.expect(makeTree(tree) && writeFile(list, utf8(tree)), "finisher: tree and list made");
        ClientProcess client;
        // The client is this test program, which ClientProcess starts with --client.
        if (!client.start(ownExecutablePath())) {
            checks.expect(false, std::string("finisher: the process for ") + row.what + " starts");
            continue;
        }
        const unsigned long long created = creationTimeOf(client.processId());
        FinisherRun run;
        // A creation time one unit off stands for a reused id: the same process id but a different
        // process.
        run.arguments = {std::to_wstring(client.processId()),
                         std::to_wstring(row.sameCreationTime ? created : created + 1), list};
        const HANDLE thread = CreateThread(nullptr, 0, runFinisherThread, &run, 0, nullptr);
        if (row.sameCreationTime) {
            // Still waiting a second later, with the tree whole.
            checks.expect(WaitForSingleObject(thread, 1000) == WAIT_TIMEOUT && exists(tree + L"\\Uninstall.exe"),
                          "finisher: waits while the process runs, removing nothing");
            // Ending the client is what lets the waiting finisher go on and remove the tree.
            checks.expect(client.stop(), "finisher: the process ends");
        }
        const bool ended = WaitForSingleObject(thread, 60000) == WAIT_OBJECT_0;
        checks.expect(ended && run.code == kFinishedAll && !exists(tree),
                      std::string("finisher: after ") + row.what + ", the tree is removed");
        // stop returns true here only if the client is still running, which shows the finisher
        // returned without waiting for it.
        if (!row.sameCreationTime)
            checks.expect(client.stop(), "finisher: did not wait for a process of another creation time");
        // A thread still blocked is ended so the remaining rows can run; run lives on this stack
        // frame, so the thread must be gone before the loop moves on.
        if (!ended)
            TerminateThread(thread, 1);
        CloseHandle(thread);
    }
}

struct RemovalRun
{
    std::vector<std::wstring> trees;
    std::vector<std::wstring> left;
};

DWORD WINAPI removeTreesThread(void *parameter)
{
    auto *run = static_cast<RemovalRun *>(parameter);
    // removeTrees returns the paths it could not remove, and kFinishRetryMilliseconds bounds how
    // long it keeps retrying.
    run->left = removeTrees(run->trees, kFinishRetryMilliseconds);
    return 0;
}

// A file held by someone else a moment longer: the finisher tries again until it can
// go, and gives up after a bounded time when it cannot.
void testRetriesWhileHeld(Checks &checks, const std::wstring &scratch)
{
    const std::wstring tree = scratch + L"\\held";
    checks.expect(makeTree(tree), "finisher: tree made");
    const std::wstring heldPath = tree + L"\\Uninstall.exe";
    // Opened with FILE_SHARE_READ only, so deletion is not shared and the file cannot be removed
    // while this handle stays open.
    HANDLE held = CreateFileW(heldPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    checks.expect(held != INVALID_HANDLE_VALUE, "finisher: a file of the tree is held without sharing deletion");

    // With no time to retry, removeTrees gives up after one pass and returns what it left.
    const std::vector<std::wstring> givenUp = removeTrees({tree}, 0);
    checks.expect(!givenUp.empty() && exists(heldPath), "finisher: without time to try again, the held file stays");

    RemovalRun run;
    run.trees = {tree};
    const HANDLE thread = CreateThread(nullptr, 0, removeTreesThread, &run, 0, nullptr);
    // Once the first pass has taken everything else, the holder lets go.
    bool passed = false;
    // Polls up to 300 times with waits of 100 ms, about 30 seconds in all; waiting on the thread
    // instead of sleeping also returns early if the thread ends.
    for (int poll = 0; poll < 300 && !passed; ++poll) {
        // Once translations is gone, the first pass has already gone past the held file.
        passed = !exists(tree + L"\\translations");
        if (!passed)
            WaitForSingleObject(thread, 100);
    }
    checks.expect(passed && exists(heldPath), "finisher: the first pass leaves only the held file");
    // Letting go now leaves the held file to a later retry of the removeTrees call that is still
    // running.
    CloseHandle(held);
    const bool ended = WaitForSingleObject(thread, 60000) == WAIT_OBJECT_0;
    checks.expect(ended && run.left.empty() && !exists(tree),
                  "finisher: once the file is let go, the tree is removed on a later try");
    if (!ended)
        TerminateThread(thread, 1);
    CloseHandle(thread);
}

} // namespace

// Runs every case in turn on one scratch directory; each case uses names of its own there, so none
// depends on another's files.
void testRemovalFinisher(Checks &checks, const std::wstring &scratch)
{
    testAcceptableTrees(checks, scratch);
    testRemovesListedTrees(checks, scratch);
    testRefusedLists(checks, scratch);
    testWaitsForTheProcess(checks, scratch);
    testRetriesWhileHeld(checks, scratch);
}

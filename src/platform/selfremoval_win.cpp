#include "selfremoval.h"

#include "systemdirectory_win.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <windows.h>

#include <string>

namespace appinstaller {
namespace platform {

namespace {

const wchar_t kFinisherName[] = L"FinishRemoval.exe";
const wchar_t kListName[] = L"trees.txt";

// How long the finisher may take to start and accept its list; it takes a fraction
// of a second unless something is badly wrong.
constexpr DWORD kAcceptanceTimeoutMs = 15000;
// The exit code of a finisher ended for not accepting in time, and how long its end
// is waited for, so that its folder can go with it.
constexpr UINT kFinisherCancelled = 3;
constexpr DWORD kCancelWaitMs = 5000;
constexpr DWORD kCancelPollMs = 10;

// The finisher as read before the removal; empty when it could not be read.
QByteArray &finisherImage()
{
    static QByteArray image;
    return image;
}

// The temporary folder, with its trailing separator.
std::wstring temporaryDirectory()
{
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(path, length);
}

// A folder of our own in the temporary folder, made here so that nobody else's
// can be taken for it. Its name holds only letters, digits and "-": it goes on a
// command line that cmd.exe reads.
std::wstring makeOwnFolder(const std::wstring &temporary)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = QStringLiteral("uninstall-finish-%1-%2")
                                 .arg(GetCurrentProcessId())
                                 .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        const std::wstring wide = name.toStdWString();
        if (CreateDirectoryW((temporary + wide).c_str(), nullptr))
            return wide;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return {};
}

bool writeNewFile(const std::wstring &path, const QByteArray &content)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool done = WriteFile(file, content.constData(), static_cast<DWORD>(content.size()), &written, nullptr)
                      && written == static_cast<DWORD>(content.size());
    return CloseHandle(file) && done;
}

bool writeList(const std::wstring &path, const QStringList &trees)
{
    QByteArray content;
    for (const QString &tree : trees)
        content += QDir::toNativeSeparators(tree).toUtf8() + "\r\n";
    return writeNewFile(path, content);
}

unsigned long long ownCreationTime()
{
    FILETIME created = {};
    FILETIME exited = {};
    FILETIME kernel = {};
    FILETIME user = {};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    ULARGE_INTEGER time;
    time.LowPart = created.dwLowDateTime;
    time.HighPart = created.dwHighDateTime;
    return time.QuadPart;
}

// Until every process of the job has ended, and so no longer maps its program file,
// or kCancelWaitMs have passed.
void waitUntilEmpty(HANDLE job)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
        if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting, sizeof(accounting),
                                       nullptr)
            || accounting.ActiveProcesses == 0 || GetTickCount64() - start >= kCancelWaitMs)
            return;
        Sleep(kCancelPollMs);
    }
}

// cmd.exe runs the finisher and waits for it, so that once it has ended, and its
// file is no longer mapped, the same command removes its folder: nothing of ours
// stays behind. cmd.exe expands "%" and "^" on its command line, so the trees go
// into the list file, and everything the line names is relative to the temporary
// folder, the working directory, in names made of letters, digits and "-".
//
// True only once the finisher has accepted the list and waits for this process,
// which it tells by setting the event named after its folder: a finisher that
// cannot run (a policy that forbids programs in the temporary folder, say) or
// refuses the list ends cmd.exe instead, and the trees are what remains.
bool startFinisher(const std::wstring &temporary, const std::wstring &folder)
{
    const std::wstring system = systemDirectory();
    if (system.empty())
        return false;
    const std::wstring eventName = L"Local\\" + folder;
    const HANDLE accepted = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    if (accepted == nullptr)
        return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(accepted);
        return false;
    }
    const std::wstring cmd = system + L"\\cmd.exe";
    std::wstring commandLine = L"\"" + cmd + L"\" /d /s /c \"\"" + folder + L"\\" + kFinisherName + L"\" "
                               + std::to_wstring(GetCurrentProcessId()) + L" " + std::to_wstring(ownCreationTime())
                               + L" \"" + folder + L"\\" + kListName + L"\" " + eventName + L" & rd /s /q \"" + folder
                               + L"\"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    bool started = false;
    // cmd.exe, and the finisher it starts, run in a job of their own, so that when
    // the finisher has not accepted in time both can be ended before it could act:
    // one that opened the event just before the timeout could otherwise still set it
    // just after, and remove what the page is about to report as remaining. Closing
    // the job's handle ends nothing; the finisher outlives this process.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (CreateProcessW(cmd.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW | CREATE_SUSPENDED,
                       nullptr, temporary.c_str(), &startup, &process)) {
        const bool inJob = job != nullptr && AssignProcessToJobObject(job, process.hProcess);
        ResumeThread(process.hThread);
        const HANDLE outcomes[] = {accepted, process.hProcess};
        started = WaitForMultipleObjects(2, outcomes, FALSE, kAcceptanceTimeoutMs) == WAIT_OBJECT_0;
        // The finisher removes nothing before this process has ended, so ending it
        // now, accepted in the meantime or not, keeps the report true.
        if (!started && inJob && TerminateJobObject(job, kFinisherCancelled))
            waitUntilEmpty(job);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (job != nullptr)
        CloseHandle(job);
    CloseHandle(accepted);
    return started;
}

// The finisher must not run from inside what it removes.
bool liesWithin(const std::wstring &temporary, const QStringList &trees)
{
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(QString::fromStdWString(temporary)));
    for (const QString &tree : trees) {
        const QString top = QDir::cleanPath(QDir::fromNativeSeparators(tree));
        if (folder.compare(top, Qt::CaseInsensitive) == 0
            || folder.startsWith(top + QLatin1Char('/'), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

void releaseWorkingDirectory()
{
    const std::wstring system = systemDirectory();
    if (!system.empty())
        SetCurrentDirectoryW(system.c_str());
}

void prepareRemovalFinisher()
{
    QFile finisher(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromWCharArray(kFinisherName));
    finisherImage() = finisher.open(QIODevice::ReadOnly) ? finisher.readAll() : QByteArray();
}

bool finishRemovalAfterExit(const QStringList &trees)
{
    if (trees.isEmpty())
        return true;
    if (finisherImage().isEmpty())
        return false;
    const std::wstring temporary = temporaryDirectory();
    if (temporary.empty() || liesWithin(temporary, trees))
        return false;
    const std::wstring folder = makeOwnFolder(temporary);
    if (folder.empty())
        return false;

    const std::wstring copy = temporary + folder + L"\\" + kFinisherName;
    const std::wstring list = temporary + folder + L"\\" + kListName;
    if (writeNewFile(copy, finisherImage()) && writeList(list, trees) && startFinisher(temporary, folder))
        return true;
    DeleteFileW(list.c_str());
    DeleteFileW(copy.c_str());
    RemoveDirectoryW((temporary + folder).c_str());
    return false;
}

} // namespace platform
} // namespace appinstaller

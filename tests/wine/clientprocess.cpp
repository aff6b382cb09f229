/*
 * Starts a copy of a program with --client over two anonymous pipes and waits for its one-byte
 * ready report. On the client side, serve writes that byte and then reads standard input until it
 * ends. stop closes the parent's end of that input, which ends serve's loop, then waits a bounded
 * time for the process and terminates it if it stays. The destructor calls stop, so a started
 * client does not outlive its object.
 */
#include "clientprocess.h"

#include <windows.h>

namespace {

const char kReady = 'r';
// stop waits thirty seconds before it terminates the client.
const DWORD kEndTimeoutMs = 30000;

} // namespace

ClientProcess::~ClientProcess()
{
    stop();
}

bool ClientProcess::start(const std::wstring &path)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    HANDLE childOutput = nullptr;
    if (!CreatePipe(&childInput, &input, &inheritable, 0))
        return false;
    if (!CreatePipe(&output, &childOutput, &inheritable, 0)) {
        CloseHandle(childInput);
        CloseHandle(input);
        return false;
    }
    // The parent's ends are not inherited. If the child held a copy of the write end of its own
    // input, closing m_input would never end its read loop.
    SetHandleInformation(input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = childOutput;
    std::wstring commandLine = L"\"" + path + L"\" --client";
    PROCESS_INFORMATION process = {};
    const bool created = CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process)
                         != 0;
    // Once the child's ends are closed here, the child is the only writer of output. If it exits
    // before reporting, the ReadFile below then fails instead of blocking.
    CloseHandle(childInput);
    CloseHandle(childOutput);
    if (!created) {
        CloseHandle(input);
        CloseHandle(output);
        return false;
    }
    CloseHandle(process.hThread);
    m_process = process.hProcess;
    m_input = input;

    char report = 0;
    DWORD read = 0;
    // This blocks until one byte arrives, and only the exact ready byte counts; the output pipe is
    // not used after this.
    const bool ready = ReadFile(output, &report, 1, &read, nullptr) != 0 && read == 1 && report == kReady;
    CloseHandle(output);
    return ready;
}

bool ClientProcess::stop()
{
    if (m_input != nullptr) {
        CloseHandle(m_input);
        m_input = nullptr;
    }
    if (m_process == nullptr)
        return false;
    // ended is false both on a timeout and on a failed wait, and in either case the process is
    // terminated.
    const bool ended = WaitForSingleObject(m_process, kEndTimeoutMs) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(m_process, 1);
    CloseHandle(m_process);
    m_process = nullptr;
    return ended;
}

unsigned long ClientProcess::processId() const
{
    return m_process == nullptr ? 0 : GetProcessId(m_process);
}

int ClientProcess::serve()
{
    DWORD count = 0;
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), &kReady, 1, &count, nullptr))
        return 1;
    char ignored = 0;
    // Reads until end of input or an error, and discards whatever arrives.
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &ignored, 1, &count, nullptr) && count > 0) {
    }
    return 0;
}

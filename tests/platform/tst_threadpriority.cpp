/*
 * Checks that lowerCurrentThreadPriority raises the calling thread's nice value by five, stopping
 * at 19, without touching the main thread. A worker thread sets its starting nice value through
 * setpriority on its own thread id, then reads the value before and after the call.
 */
#include "platform/threadpriority.h"
#include "testsandbox.h"

#include <QtTest>

#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using appinstaller::platform::currentThreadPriority;
using appinstaller::platform::lowerCurrentThreadPriority;

class TestThreadPriority : public QObject
{
    Q_OBJECT

private slots:
    void lowersOnlyTheCallingThread_data();
    void lowersOnlyTheCallingThread();
};

void TestThreadPriority::lowersOnlyTheCallingThread_data()
{
    QTest::addColumn<int>("startNice");
    QTest::addColumn<int>("expectedNice");

    QTest::newRow("normal") << 0 << 5;
    QTest::newRow("already lowered") << 3 << 8;
    // Never past the lowest nice value there is.
    QTest::newRow("near the lowest") << 17 << 19;
    QTest::newRow("lowest") << 19 << 19;
}

void TestThreadPriority::lowersOnlyTheCallingThread()
{
    QFETCH(int, startNice);
    QFETCH(int, expectedNice);

    const int mainBefore = currentThreadPriority();
    // -100 lies outside the nice range, so a value that was never read stays visible.
    int before = -100;
    int after = -100;
    bool set = false;
    std::thread worker([&] {
        // Only a privileged user may go back below the nice value the test started with.
        set = ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), startNice) == 0;
        before = currentThreadPriority();
        lowerCurrentThreadPriority();
        after = currentThreadPriority();
    });
    worker.join();
    if (!set)
        QSKIP("this user cannot give a thread that nice value");

    QCOMPARE(before, startNice);
    QCOMPARE(after, expectedNice);
    // On Linux nice is per thread, so the main thread must keep the value it had.
    QCOMPARE(currentThreadPriority(), mainBefore);
}

UNINSTALL_TEST_MAIN(TestThreadPriority)
#include "tst_threadpriority.moc"

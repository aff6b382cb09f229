/*
 * Checks, on Linux, that preferShortTimeSlices changes only a thread's time slice and that
 * useDefaultTimeSlices brings back the slice the thread had. Each case sets the scheduling
 * attributes it needs on a new std::thread, records them through readSchedAttributes before and
 * after the calls, and compares them once the thread has joined. A case skips where the system
 * refuses the attributes or the kernel reports no slice for normal threads.
 */
#include "platform/schedattributes_linux.h"
#include "platform/threadlatency.h"
#include "testsandbox.h"

#include <QtTest>

#include <sched.h>

#include <cstdint>
#include <thread>

using appinstaller::platform::preferShortTimeSlices;
using appinstaller::platform::readSchedAttributes;
using appinstaller::platform::SchedAttributes;
using appinstaller::platform::useDefaultTimeSlices;
using appinstaller::platform::writeSchedAttributes;

// Each case runs on a thread of its own, so that what it changes goes with it.
class TestThreadLatency : public QObject
{
    Q_OBJECT

private slots:
    void keepsPolicyAndNice_data();
    void keepsPolicyAndNice();
    void laterThreadsInherit();
    void defaultComesBack_data();
    void defaultComesBack();
    void leavesIdlePolicyAlone();
};

void TestThreadLatency::keepsPolicyAndNice_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("nice");

    QTest::newRow("normal") << int(SCHED_OTHER) << 0;
    QTest::newRow("normal, nice 5") << int(SCHED_OTHER) << 5;
    QTest::newRow("batch, nice 3") << int(SCHED_BATCH) << 3;
}

void TestThreadLatency::keepsPolicyAndNice()
{
    QFETCH(int, policy);
    QFETCH(int, nice);

    SchedAttributes before{};
    SchedAttributes after{};
    bool set = false;
    bool read = false;
    // QVERIFY and QSKIP return from the function they are in, so the thread only records results
    // and the checks wait until it has joined.
    std::thread([&]() {
        SchedAttributes start{};
        if (!readSchedAttributes(&start))
            return;
        start.policy = static_cast<std::uint32_t>(policy);
        start.nice = nice;
        // before is read back rather than taken from start, so the comparison uses what the kernel
        // kept; set is true only if both calls succeed.
        set = writeSchedAttributes(start) && readSchedAttributes(&before);
        preferShortTimeSlices();
        read = readSchedAttributes(&after);
    }).join();
    if (!set)
        QSKIP("this system does not let a thread set its own scheduling attributes");
    QVERIFY(read);
    QCOMPARE(after.policy, before.policy);
    QCOMPARE(after.nice, before.nice);
    QCOMPARE(after.flags, before.flags);
    // Kernels before 6.12 report no slice for normal threads and keep none.
    if (before.runtime == 0)
        QSKIP("this kernel keeps no time slice for normal threads");
    // The short slice is the fixed value 100'000, and it must be smaller than the one the thread
    // started with.
    QCOMPARE(after.runtime, std::uint64_t(100'000));
    QVERIFY(after.runtime < before.runtime);
}

void TestThreadLatency::laterThreadsInherit()
{
    SchedAttributes parent{};
    SchedAttributes child{};
    bool read = false;
    std::thread([&]() {
        preferShortTimeSlices();
        if (!readSchedAttributes(&parent))
            return;
        // The inner thread starts after the short slice was chosen, so what it reads is inherited
        // from its creator.
        std::thread([&]() { read = readSchedAttributes(&child); }).join();
    }).join();
    QVERIFY(read);
    // A parent without the exact short slice means the kernel kept none, so there is nothing to
    // inherit.
    if (parent.runtime != 100'000)
        QSKIP("this kernel keeps no time slice for normal threads");
    // The removal's worker and Qt's own threads, started later, wake as promptly.
    QCOMPARE(child.runtime, parent.runtime);
    QCOMPARE(child.nice, parent.nice);
}

void TestThreadLatency::defaultComesBack_data()
{
    QTest::addColumn<int>("nice");

    QTest::newRow("nice 0") << 0;
    QTest::newRow("nice 7") << 7;
}

// As the removal's worker does, having inherited the short slice.
void TestThreadLatency::defaultComesBack()
{
    QFETCH(int, nice);

    SchedAttributes initial{};
    SchedAttributes shortened{};
    SchedAttributes restored{};
    bool read = false;
    std::thread([&]() {
        SchedAttributes start{};
        if (!readSchedAttributes(&start))
            return;
        // Only nice changes; the policy stays what the thread started with.
        start.nice = nice;
        if (!writeSchedAttributes(start) || !readSchedAttributes(&initial))
            return;
        preferShortTimeSlices();
        readSchedAttributes(&shortened);
        useDefaultTimeSlices();
        read = readSchedAttributes(&restored);
    }).join();
    QVERIFY(read);
    // Going back restores the slice and keeps the nice value and policy that were set before the
    // short slice.
    QCOMPARE(restored.runtime, initial.runtime);
    QCOMPARE(restored.nice, nice);
    QCOMPARE(restored.policy, initial.policy);
    // A runtime of 0 means the kernel reports no slice, so there is no shortening to see.
    if (initial.runtime != 0)
        QVERIFY(shortened.runtime < initial.runtime);
    // On a thread that never asked for a short slice, it changes nothing.
    std::thread([&]() {
        // Repeating the call must be as harmless as making it once; the runtime must still match
        // the first thread's before shortening.
        useDefaultTimeSlices();
        useDefaultTimeSlices();
        read = readSchedAttributes(&restored);
    }).join();
    QVERIFY(read);
    QCOMPARE(restored.runtime, initial.runtime);
}

void TestThreadLatency::leavesIdlePolicyAlone()
{
    SchedAttributes before{};
    SchedAttributes after{};
    bool set = false;
    std::thread([&]() {
        SchedAttributes start{};
        if (!readSchedAttributes(&start))
            return;
        start.policy = SCHED_IDLE;
        start.nice = 0;
        set = writeSchedAttributes(start) && readSchedAttributes(&before);
        preferShortTimeSlices();
        readSchedAttributes(&after);
    }).join();
    if (!set)
        QSKIP("this system does not let a thread choose the idle policy");
    QCOMPARE(after.policy, std::uint32_t(SCHED_IDLE));
    // preferShortTimeSlices must leave both the idle policy and the runtime as they were.
    QCOMPARE(after.runtime, before.runtime);
}

UNINSTALL_TEST_MAIN(TestThreadLatency)
#include "tst_threadlatency.moc"

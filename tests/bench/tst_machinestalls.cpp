/*
 * Tests MachineStalls, which takes the tick times of a floor loop on each processor, expected
 * every 10 ms. It reports how much of a program's longest gap between ticks remains once the time
 * the same processor's loop was overdue has been taken out. loop builds the synthetic floor ticks
 * with stalls, and tick builds program ticks with their processor and queued time. The floor gap
 * and overdue queries are also checked against a limited span.
 */
#include "machinestalls.h"

#include <QtTest>

#include <algorithm>

using bench::MachineStalls;

using FloorTicks = QMap<int, QVector<qint64>>;
using ProgramTicks = QVector<MachineStalls::Tick>;
Q_DECLARE_METATYPE(FloorTicks)
Q_DECLARE_METATYPE(ProgramTicks)

namespace {

// Nanoseconds per millisecond; the rows are written in milliseconds and scaled by this.
constexpr qint64 kMs = 1000LL * 1000;

// Ticks of a bare loop from 0 to endMs, every 10 ms, except that a tick due within
// a stall, given as [from, to) in milliseconds, comes only at its end.
QVector<qint64> loop(qint64 endMs, const QVector<QPair<qint64, qint64>> &stalls = {})
{
    QVector<qint64> ticks;
    qint64 at = 0;
    while (at <= endMs) {
        ticks.append(at * kMs);
        const qint64 due = at + 10;
        const auto stalled = std::find_if(stalls.cbegin(), stalls.cend(), [due](const QPair<qint64, qint64> &stall) {
            return due >= stall.first && due < stall.second;
        });
        // For example, loop(200, {{20, 50}}) ticks at 0 and 10; the tick due at 20 falls inside
        // [20, 50), so the next one comes at 50, then 60 and so on up to 200.
        at = stalled == stalls.cend() ? due : stalled->second;
    }
    return ticks;
}

MachineStalls::Tick tick(qint64 atMs, int cpu, qint64 queuedMs = 0)
{
    return {atMs * kMs, cpu, queuedMs * kMs};
}

} // namespace

class TestMachineStalls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownGap_data();
    void ownGap();
    void floorGapOverlapsTheSpanOnly();
};

void TestMachineStalls::ownGap_data()
{
    QTest::addColumn<FloorTicks>("floor");
    QTest::addColumn<ProgramTicks>("program");
    QTest::addColumn<qint64>("expectedOwnMs");

    // The gaps are 10, 40 and 10 ms with nothing overdue, so the longest gap, 40, is kept whole.
    QTest::newRow("loops on time: the whole gap is the program's")
        << FloorTicks{{0, loop(200)}, {1, loop(200)}} << ProgramTicks{tick(0, 0), tick(10, 0), tick(50, 0), tick(60, 0)}
        << qint64(40);
    // The loop ticked at 10 and then only at 50: overdue from 20 to 50.
    QTest::newRow("stalled on the same processor: its overdue time is the machine's")
        << FloorTicks{{0, loop(200, {{20, 50}})}, {1, loop(200)}}
        << ProgramTicks{tick(0, 0), tick(10, 0), tick(52, 0), tick(62, 0)} << qint64(12);
    // The program ran on processor 0, so the stall of loop 1 does not count: 10 to 52 stays 42.
    QTest::newRow("stalled only on the other processor: nothing taken out")
        << FloorTicks{{0, loop(200)}, {1, loop(200, {{20, 50}})}}
        << ProgramTicks{tick(0, 0), tick(10, 0), tick(52, 0), tick(62, 0)} << qint64(42);
    // Slept on 0 until woken at 60 - 15 = 45 (loop 0 overdue 20..45 of it: 25 ms),
    // then queued on 1 from 45 to 60 (loop 1 overdue 50..60 of it: 10 ms).
    QTest::newRow("slept on one processor, queued on the other: each loop for its part")
        << FloorTicks{{0, loop(200, {{20, 70}})}, {1, loop(200, {{50, 70}})}}
        << ProgramTicks{tick(0, 0), tick(10, 0), tick(60, 1, 15), tick(70, 1)} << qint64(15);
    // Loop 0 was overdue from 20 to 60, but the gap runs from 60 to 100, so all 40 ms remain.
    QTest::newRow("stall before the gap began is not taken out")
        << FloorTicks{{0, loop(200, {{20, 60}})}} << ProgramTicks{tick(60, 0), tick(100, 0)} << qint64(40);
    // Processor 0 has no floor ticks, so the 10 to 60 gap stays 50.
    QTest::newRow("no loop ran on the processor: no evidence, the gap is the program's")
        << FloorTicks{{1, loop(200, {{20, 60}})}} << ProgramTicks{tick(10, 0), tick(60, 0)} << qint64(50);
    // loop(30) last ticks at 30, so nothing is known from then on, and 20 to 90 stays 70.
    QTest::newRow("after the loops' last tick: no evidence")
        << FloorTicks{{0, loop(30)}} << ProgramTicks{tick(20, 0), tick(90, 0)} << qint64(70);
    // The 500 ms queue would reach back before 10, so it is cut to the 10 to 60 gap. Loop 0 was
    // overdue 40 of those 50 ms, which leaves 10.
    QTest::newRow("queued longer than the gap counts from the gap's start")
        << FloorTicks{{0, loop(200, {{20, 60}})}} << ProgramTicks{tick(10, 0), tick(60, 0, 500)} << qint64(10);
    QTest::newRow("a single tick has no gap") << FloorTicks{{0, loop(200)}} << ProgramTicks{tick(10, 0)} << qint64(0);
}

void TestMachineStalls::ownGap()
{
    QFETCH(FloorTicks, floor);
    QFETCH(ProgramTicks, program);
    QFETCH(qint64, expectedOwnMs);

    // The 10 ms period is the interval beyond which a loop tick counts as overdue.
    const MachineStalls stalls(floor, 10 * kMs);
    QCOMPARE(stalls.longestOwnGapNs(program), expectedOwnMs * kMs);
}

void TestMachineStalls::floorGapOverlapsTheSpanOnly()
{
    // Loop 0 waits 30 ms from 100 to 130; loop 1 waits 50 ms from 300 to 350.
    const MachineStalls stalls({{0, loop(500, {{110, 130}})}, {1, loop(500, {{310, 350}})}}, 10 * kMs);
    // In the span 0 to 90 there are only regular 10 ms gaps. Up to 200 the span includes loop 0's
    // gap from 100 to 130.
    QCOMPARE(stalls.longestFloorGapNs(0, 90 * kMs), 10 * kMs);
    QCOMPARE(stalls.longestFloorGapNs(0, 200 * kMs), 30 * kMs);
    // A gap counts whole if it overlaps the span at all: 100 to 130 starts before 125, and 300 to
    // 350 starts before 305, so the larger, 50, wins.
    QCOMPARE(stalls.longestFloorGapNs(125 * kMs, 305 * kMs), 50 * kMs);
    QCOMPARE(stalls.longestFloorGapNs(0, 500 * kMs), 50 * kMs);
    // Loop 1 was due at 310 and came at 350, so it is overdue 40 ms; the span 320 to 330 clips
    // that to 10.
    QCOMPARE(stalls.overdueNs(1, 0, 500 * kMs), 40 * kMs);
    QCOMPARE(stalls.overdueNs(1, 320 * kMs, 330 * kMs), 10 * kMs);
}

QTEST_APPLESS_MAIN(TestMachineStalls)

#include "tst_machinestalls.moc"

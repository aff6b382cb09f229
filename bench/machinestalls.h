#ifndef BENCH_MACHINESTALLS_H
#define BENCH_MACHINESTALLS_H

#include <QMap>
#include <QVector>

namespace bench {

// Tells a program's timer gaps the machine caused from those the program caused,
// by the ticks of bare 10-ms loops over the same time, one on each processor (see
// bench-floor-ticker). Where the loop on the program's processor was overdue too
// (past its own interval), no timer there could have fired: the time belongs to
// the machine. The rest of a gap is the program's.
// Times are CLOCK_MONOTONIC nanoseconds.
class MachineStalls
{
public:
    // One tick of the program's timer: when it came, the processor it ran on, and
    // how long since the tick before the thread waited on a run queue.
    struct Tick
    {
        qint64 ns = 0;
        int cpu = -1;
        qint64 queuedNs = 0;
    };

    // The bare loops' ticks by processor.
    MachineStalls(QMap<int, QVector<qint64>> floorTicksNs, qint64 intervalNs);

    // The longest gap of any bare loop that overlaps [fromNs, toNs].
    qint64 longestFloorGapNs(qint64 fromNs, qint64 toNs) const;
    // How much of [fromNs, toNs] the bare loop on a processor was overdue. Time
    // outside its first and last tick, or on a processor without a loop, counts as
    // not overdue: there is no evidence for it.
    qint64 overdueNs(int cpu, qint64 fromNs, qint64 toNs) const;
    // What of the gap before a tick the machine caused: the time the bare loop was
    // overdue too, on the processor where the thread slept (that of the tick
    // before, where its timer was set) until it was woken, and on the processor
    // where it then waited and ran the tick after that.
    qint64 machinePartNs(const Tick &before, const Tick &tick) const;
    // The longest of the gaps between the program's ticks, each without the part
    // the machine caused.
    qint64 longestOwnGapNs(const QVector<Tick> &ticks) const;

private:
    QMap<int, QVector<qint64>> m_ticks;
    qint64 m_intervalNs;
};

} // namespace bench

#endif

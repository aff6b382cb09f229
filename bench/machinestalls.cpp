/*
 * Splits the gaps between a program's timer ticks into the part the machine caused and the rest.
 * The constructor sorts each processor's floor ticks. overdueNs adds up how long one processor's
 * loop ran past its due time within a range. machinePartNs applies that on either side of the wake
 * time, and longestOwnGapNs subtracts the result from each gap.
 */
#include "machinestalls.h"

#include <algorithm>
#include <utility>

namespace bench {

MachineStalls::MachineStalls(QMap<int, QVector<qint64>> floorTicksNs, qint64 intervalNs)
    : m_ticks(std::move(floorTicksNs))
    , m_intervalNs(intervalNs)
{
    for (QVector<qint64> &ticks : m_ticks)
        std::sort(ticks.begin(), ticks.end());
}

qint64 MachineStalls::longestFloorGapNs(qint64 fromNs, qint64 toNs) const
{
    qint64 longest = 0;
    for (const QVector<qint64> &ticks : m_ticks) {
        for (int i = 1; i < ticks.size(); ++i) {
            // Counts a floor gap when it overlaps the range at all, even if it extends beyond it.
            if (ticks.at(i) > fromNs && ticks.at(i - 1) < toNs)
                longest = std::max(longest, ticks.at(i) - ticks.at(i - 1));
        }
    }
    return longest;
}

qint64 MachineStalls::overdueNs(int cpu, qint64 fromNs, qint64 toNs) const
{
    const auto found = m_ticks.constFind(cpu);
    if (found == m_ticks.constEnd())
        return 0;
    const QVector<qint64> &ticks = *found;
    qint64 overdue = 0;
    for (int i = 1; i < ticks.size(); ++i) {
        // The loop was due one interval after its previous tick; from then until
        // the tick came, it waited on the machine.
        const qint64 due = ticks.at(i - 1) + m_intervalNs;
        // Interval 10 ms, ticks at 0 and 25 ms, range [5, 30]: due is 10 and end is 25, so 15 ms
        // is counted as overdue.
        const qint64 begin = std::max(due, fromNs);
        const qint64 end = std::min(ticks.at(i), toNs);
        if (end > begin)
            overdue += end - begin;
    }
    return overdue;
}

qint64 MachineStalls::machinePartNs(const Tick &before, const Tick &tick) const
{
    // The wake time is the tick minus its queued time, clamped so it never falls before the
    // previous tick.
    const qint64 woken = std::max(before.ns, tick.ns - tick.queuedNs);
    return overdueNs(before.cpu, before.ns, woken) + overdueNs(tick.cpu, woken, tick.ns);
}

qint64 MachineStalls::longestOwnGapNs(const QVector<Tick> &ticks) const
{
    qint64 longest = 0;
    for (int i = 1; i < ticks.size(); ++i)
        longest = std::max(longest, ticks.at(i).ns - ticks.at(i - 1).ns - machinePartNs(ticks.at(i - 1), ticks.at(i)));
    return longest;
}

} // namespace bench

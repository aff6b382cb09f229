#ifndef BENCH_TICKWATCH_H
#define BENCH_TICKWATCH_H

#include "machinestalls.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVector>

namespace bench {

// A 10-ms timer on the thread that owns it, recording the longest time between
// two of its ticks: how long that thread's event loop was away at worst. A user
// interface that stays below a few tens of milliseconds feels immediate.
class TickWatch : public QObject
{
    Q_OBJECT

public:
    explicit TickWatch(QObject *parent = nullptr);

    void start();
    // Stops and counts the time since the last tick as a gap too, so that an
    // event loop that never came back is not missed.
    void stop();

    double longestGapMs() const { return static_cast<double>(m_longestGapNs) / 1e6; }
    // When the longest gap ended, counted from start().
    double longestGapEndMs() const { return static_cast<double>(m_longestGapEndNs) / 1e6; }
    int ticks() const { return m_ticks; }
    // Every tick, start() and stop() included, on the monotonic clock other
    // processes read too (CLOCK_MONOTONIC nanoseconds).
    const QVector<MachineStalls::Tick> &tickLog() const { return m_tickLog; }
    // Of the longest gap: how long the thread waited in the run queue for a
    // processor, and how long it ran. What is left of the gap it slept or was
    // blocked. Zero where the system keeps no scheduler statistics.
    double longestGapWaitMs() const { return static_cast<double>(m_longestGapWaitNs) / 1e6; }
    double longestGapRunMs() const { return static_cast<double>(m_longestGapRunNs) / 1e6; }

private:
    struct SchedStat
    {
        qint64 runNs = 0;
        qint64 waitNs = 0;
    };
    static SchedStat readSchedStat();

    void onTick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestGapNs = 0;
    qint64 m_longestGapEndNs = 0;
    qint64 m_longestGapWaitNs = 0;
    qint64 m_longestGapRunNs = 0;
    SchedStat m_last;
    int m_ticks = 0;
    QVector<MachineStalls::Tick> m_tickLog;
};

} // namespace bench

#endif

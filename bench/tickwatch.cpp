/*
 * Measures how long the owning thread's event loop stays away from a 10-ms precise timer. start()
 * resets the results, takes a first scheduler reading and logs a first tick. Each timeout runs
 * onTick(), which compares the time since the previous tick with the longest gap so far and, on a
 * new maximum, keeps that gap's run-queue wait and run time. stop() runs onTick() once more so the
 * last stretch counts.
 */
#include "tickwatch.h"

#include <chrono>
#include <cstdio>

#include <sched.h>

namespace bench {

namespace {
constexpr int kIntervalMs = 10;

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

TickWatch::TickWatch(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TickWatch::onTick);
}

void TickWatch::start()
{
    m_longestGapNs = 0;
    m_longestGapEndNs = 0;
    m_longestGapWaitNs = 0;
    m_longestGapRunNs = 0;
    m_ticks = 0;
    // Read before the first tick so that the first gap's wait and run are measured from start().
    m_last = readSchedStat();
    m_tickLog.clear();
    // A run of a few seconds: nothing is allocated while the thread is watched.
    m_tickLog.reserve(4096);
    m_clock.start();
    m_tickLog.append({monotonicNs(), ::sched_getcpu(), 0});
    // The clock was just restarted, so the first gap runs from start() to the first tick.
    m_lastNs = 0;
    m_timer.start();
}

void TickWatch::stop()
{
    m_timer.stop();
    onTick();
}

// Linux's per-thread scheduler statistics: nanoseconds run, nanoseconds waited
// on a run queue, time slices.
TickWatch::SchedStat TickWatch::readSchedStat()
{
    SchedStat stat;
    FILE *file = std::fopen("/proc/thread-self/schedstat", "r");
    if (!file)
        return stat;
    long long run = 0;
    long long wait = 0;
    if (std::fscanf(file, "%lld %lld", &run, &wait) == 2) {
        stat.runNs = run;
        stat.waitNs = wait;
    }
    std::fclose(file);
    return stat;
}

void TickWatch::onTick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 monotonic = monotonicNs();
    const int cpu = ::sched_getcpu();
    const SchedStat stat = readSchedStat();
    // Where schedstat cannot be read, both readings are zero and the logged wait is 0.
    m_tickLog.append({monotonic, cpu, stat.waitNs - m_last.waitNs});
    // Strictly greater, so an equal gap keeps the earlier end; ticks at 10, 20 and 55 ms give gaps
    // of 10, 10 and 35, and the longest is 35, ending at 55.
    if (now - m_lastNs > m_longestGapNs) {
        m_longestGapNs = now - m_lastNs;
        m_longestGapEndNs = now;
        m_longestGapWaitNs = stat.waitNs - m_last.waitNs;
        m_longestGapRunNs = stat.runNs - m_last.runNs;
    }
    m_lastNs = now;
    m_last = stat;
    ++m_ticks;
}

} // namespace bench

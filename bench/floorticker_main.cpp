// The machine's own floor for a timer's lateness: on every processor a thread that
// does nothing but wait 10 ms at a time, as a user interface's timer does, and
// notes when each wait ended. What such a thread suffers on a processor (the
// virtual processor taken away by its host, the kernel's own work there, other
// processes in the way) a program's user-interface thread on that processor
// suffers too; what it does not suffer at the same moment is the program's doing.
//
//   bench-floor-ticker
//
// Prints "ready" once every thread waits, then ticks until its standard input is
// closed, and then prints every tick as "<processor> <CLOCK_MONOTONIC ns>", one a
// line.

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr int kIntervalMs = 10;

std::atomic<bool> g_stop{false};

long long monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Ticker
{
    int cpu = 0;
    std::vector<long long> ticks;
};

void tick(Ticker *ticker)
{
    while (!g_stop.load(std::memory_order_relaxed)) {
        ::poll(nullptr, 0, kIntervalMs);
        ticker->ticks.push_back(monotonicNs());
    }
}

} // namespace

int main()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        std::perror("bench-floor-ticker: sched_getaffinity");
        return 1;
    }
    std::vector<Ticker> tickers;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed))
            tickers.push_back(Ticker{cpu, {}});
    }
    std::vector<std::thread> threads;
    bool pinned = true;
    for (Ticker &ticker : tickers) {
        // An hour of ticks: nothing is allocated while the machine is watched.
        ticker.ticks.reserve(360000);
        ticker.ticks.push_back(monotonicNs());
        threads.emplace_back(tick, &ticker);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(ticker.cpu, &one);
        if (::pthread_setaffinity_np(threads.back().native_handle(), sizeof one, &one) != 0) {
            std::fprintf(stderr, "bench-floor-ticker: cannot keep a thread on processor %d\n", ticker.cpu);
            pinned = false;
            break;
        }
    }
    if (!pinned) {
        g_stop = true;
        for (std::thread &thread : threads)
            thread.join();
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);

    char buffer[256];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    g_stop = true;
    for (std::thread &thread : threads)
        thread.join();
    for (const Ticker &ticker : tickers) {
        for (const long long tick : ticker.ticks)
            std::printf("%d %lld\n", ticker.cpu, tick);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// How long the user-interface thread goes without serving its event loop while
// the real window removes a large tree on its worker thread: the longest gap
// between ticks of a 10-ms timer, from the start of the removal to the worker's
// end. The same window then sits idle for as long, which gives the gaps the
// machine itself causes.
//
//   bench-responsiveness --files N --runs R --work DIR
//
// Bare 10-ms loops in another process, one on each processor (bench-floor-ticker,
// beside this program), tick all the while: the time the one on the window's
// processor was overdue too is the machine's (a virtual processor held by its host,
// the kernel's own work there, other processes in the way); taken out of each of
// the window's gaps it leaves the program's own longest gap.
//
// Standard output gets one "responsiveness key=value ..." line with the medians;
// standard error each run: where its longest gap ended, how much of it the thread
// spent waiting for a processor and how much running, the program's own part and
// the bare loop's longest gap, and every event on the user-interface thread that
// took 0.5 ms or more.

#include "benchproduct.h"
#include "floorticker.h"
#include "machinestalls.h"
#include "sample.h"
#include "tickwatch.h"
#include "timedapplication.h"
#include "treebuilder.h"

#include "app/application.h"
#include "platform/openglintegration.h"
#include "platform/threadlatency.h"
#include "initresource.h"
#include "ui/mainwindow.h"
#include "ui/scaleddropshadoweffect.h"
#include "uninstall/uninstallthread.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>

using appinstaller::MainWindow;
using appinstaller::UnInstallThread;
using bench::BenchProduct;
using bench::FloorTicker;
using bench::MachineStalls;
using bench::Sample;
using bench::TickWatch;
using bench::TimedApplication;
using bench::TreeBuilder;

namespace {

constexpr int kFilesPerDirectory = 50;
// Lets the window map and paint before anything is timed.
constexpr int kSettleMs = 300;
// Events on the user-interface thread that take this long or longer are logged.
constexpr double kTraceThresholdMs = 0.5;
constexpr qint64 kTickIntervalNs = 10LL * 1000 * 1000;

QTextStream &log()
{
    static QTextStream stream(stderr);
    return stream;
}

// Processor time of the calling thread: what the user-interface thread itself
// spends, apart from the time it waits for a processor.
double threadCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void spinEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct RunResult
{
    double busyGapMs = 0.0;
    double busyGapEndMs = 0.0;
    double busyGapWaitMs = 0.0;
    double busyGapRunMs = 0.0;
    double ownGapMs = 0.0;
    double floorGapMs = 0.0;
    double idleGapMs = 0.0;
    double idleOwnGapMs = 0.0;
    double removalMs = 0.0;
    double guiCpuMs = 0.0;
    int shadowRenders = 0;
    QStringList trace;
};

bool measureRun(const TreeBuilder &shape, const QString &tree, RunResult *result, QString *error)
{
    if (!shape.create(tree, error) || !BenchProduct::install(tree, error))
        return false;

    MainWindow window(nullptr);
    window.show();
    spinEventLoop(kSettleMs);

    FloorTicker floor(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-floor-ticker"));
    if (!floor.start(error))
        return false;

    const auto *shadow = window.findChild<appinstaller::ScaledDropShadowEffect *>();
    const int shadowRendersBefore = shadow ? shadow->shadowRenderCount() : 0;
    TickWatch busy;
    QElapsedTimer clock;
    const double cpuBefore = threadCpuMs();
    auto *app = static_cast<TimedApplication *>(QCoreApplication::instance());
    app->traceEvents(kTraceThresholdMs);
    busy.start();
    clock.start();
    window.onUninstall();
    auto *worker = window.findChild<UnInstallThread *>();
    if (!worker) {
        *error = QStringLiteral("the window started no worker");
        return false;
    }
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    if (!worker->isFinished())
        loop.exec();
    result->removalMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // The completion page replaces the progress page once the worker has ended:
    // its first layout and paint belong to the run too.
    spinEventLoop(kSettleMs);
    busy.stop();
    app->traceEvents(-1);
    result->trace = app->takeTrace();
    result->guiCpuMs = threadCpuMs() - cpuBefore;
    result->shadowRenders = shadow ? shadow->shadowRenderCount() - shadowRendersBefore : 0;
    result->busyGapMs = busy.longestGapMs();
    result->busyGapEndMs = busy.longestGapEndMs();
    result->busyGapWaitMs = busy.longestGapWaitMs();
    result->busyGapRunMs = busy.longestGapRunMs();

    TickWatch idle;
    idle.start();
    spinEventLoop(static_cast<int>(result->removalMs) + 1);
    idle.stop();
    result->idleGapMs = idle.longestGapMs();

    QMap<int, QVector<qint64>> floorTicks;
    if (!floor.stop(&floorTicks, error))
        return false;
    const MachineStalls stalls(floorTicks, kTickIntervalNs);
    const QVector<MachineStalls::Tick> &busyTicks = busy.tickLog();
    result->ownGapMs = static_cast<double>(stalls.longestOwnGapNs(busyTicks)) / 1e6;
    result->floorGapMs = static_cast<double>(stalls.longestFloorGapNs(busyTicks.first().ns, busyTicks.last().ns)) / 1e6;
    result->idleOwnGapMs = static_cast<double>(stalls.longestOwnGapNs(idle.tickLog())) / 1e6;

    if (QFileInfo::exists(tree)) {
        *error = QStringLiteral("the procedure left %1 in place").arg(tree);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program itself starts.
    appinstaller::platform::leaveOpenGlUnloaded();
    appinstaller::platform::preferShortTimeSlices();
    TimedApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption files(QStringLiteral("files"), QStringLiteral("Files to remove."), QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs."), QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption work(QStringLiteral("work"), QStringLiteral("Directory for the trees."), QStringLiteral("dir"));
    parser.addOptions({files, runs, work});
    parser.addHelpOption();
    parser.process(app);

    QString error;
    const QString workDir = QFileInfo(parser.value(work)).absoluteFilePath();
    if (!BenchProduct::prepare(&error) || !BenchProduct::isInSandbox(workDir) || !QFileInfo(workDir).isDir()) {
        log() << "bench-responsiveness: "
              << (error.isEmpty() ? QStringLiteral("--work must be a directory in the sandbox") : error) << Qt::endl;
        return 2;
    }

    // The window's look, as the program itself sets it up.
    QString styleSheet;
    VexiloControl::InitResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/guiresource.rcc"),
                                styleSheet, false);
    app.setStyleSheet(styleSheet);

    const int fileCount = std::max(1, parser.value(files).toInt());
    const TreeBuilder shape(fileCount, std::max(1, fileCount / kFilesPerDirectory));
    Sample busy;
    Sample own;
    Sample floorGap;
    Sample idle;
    Sample idleOwn;
    Sample removal;
    Sample guiCpu;
    const int runCount = std::max(1, parser.value(runs).toInt());
    for (int run = 0; run < runCount; ++run) {
        RunResult result;
        const QString tree = workDir + QStringLiteral("/tree-%1/").arg(run) + BenchProduct::folderName();
        if (!QDir().mkpath(QFileInfo(tree).path()) || !measureRun(shape, tree, &result, &error)) {
            log() << "bench-responsiveness: " << error << Qt::endl;
            return 1;
        }
        busy.add(result.busyGapMs);
        own.add(result.ownGapMs);
        floorGap.add(result.floorGapMs);
        idle.add(result.idleGapMs);
        idleOwn.add(result.idleOwnGapMs);
        removal.add(result.removalMs);
        guiCpu.add(result.guiCpuMs);
        log() << "  run " << run + 1 << ": removal " << result.removalMs << " ms, longest gap " << result.busyGapMs
              << " ms ending at " << result.busyGapEndMs << " ms (waiting for a processor " << result.busyGapWaitMs
              << " ms, running " << result.busyGapRunMs << " ms), own longest gap " << result.ownGapMs
              << " ms (bare loop's longest gap meanwhile " << result.floorGapMs << " ms), user-interface thread busy "
              << result.guiCpuMs << " ms, shadow blurred " << result.shadowRenders << " times (idle: longest gap " << result.idleGapMs << " ms, own " << result.idleOwnGapMs
              << " ms)" << Qt::endl;
        for (const QString &line : qAsConst(result.trace))
            log() << "    event at " << line << Qt::endl;
    }
    QTextStream(stdout) << "responsiveness files=" << fileCount << " busy_gap_ms=" << busy.median()
                        << " own_gap_ms=" << own.median() << " floor_gap_ms=" << floorGap.median()
                        << " idle_gap_ms=" << idle.median() << " idle_own_gap_ms=" << idleOwn.median() << " removal_ms=" << removal.median() << " gui_cpu_ms=" << guiCpu.median() << Qt::endl;
    return 0;
}

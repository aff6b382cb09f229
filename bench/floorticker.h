#ifndef BENCH_FLOORTICKER_H
#define BENCH_FLOORTICKER_H

#include <QMap>
#include <QProcess>
#include <QString>
#include <QVector>

namespace bench {

// Runs bench-floor-ticker beside a measurement and collects its ticks.
class FloorTicker
{
public:
    explicit FloorTicker(QString program);

    // Returns once the ticker waits on its first interval.
    bool start(QString *error);
    // Ends the ticker and takes its ticks by processor (CLOCK_MONOTONIC nanoseconds).
    bool stop(QMap<int, QVector<qint64>> *ticksNs, QString *error);

private:
    QString m_program;
    QProcess m_process;
};

} // namespace bench

#endif

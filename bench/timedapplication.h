#ifndef BENCH_TIMEDAPPLICATION_H
#define BENCH_TIMEDAPPLICATION_H

#include "app/application.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace bench {

// The program's application object, which can note every event that keeps the
// user-interface thread longer than a threshold: what the thread did in its
// longest gaps, when the timer's ticks alone cannot tell.
class TimedApplication : public appinstaller::Application
{
    Q_OBJECT

public:
    TimedApplication(int &argc, char **argv);

    // From now on, notes events that take at least thresholdMs, forgetting what
    // was noted before; a negative threshold stops noting and keeps the notes.
    void traceEvents(double thresholdMs);
    // What was noted since the last call, one event a line with its start (counted
    // from the call to traceEvents()), its length, its type and its receiver.
    QStringList takeTrace();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QElapsedTimer m_clock;
    qint64 m_thresholdNs = -1;
    int m_depth = 0;
    QStringList m_trace;
};

} // namespace bench

#endif

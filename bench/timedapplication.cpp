/*
 * Times event delivery so that every event on the application's own thread that lasts at least a
 * threshold becomes one line of text. traceEvents() sets the threshold and restarts the clock.
 * notify() times only the outermost deliveries. takeTrace() hands the lines over and leaves the
 * list empty.
 */
#include "timedapplication.h"

#include <QEvent>
#include <QThread>

namespace bench {

TimedApplication::TimedApplication(int &argc, char **argv)
    : appinstaller::Application(argc, argv)
{
}

void TimedApplication::traceEvents(double thresholdMs)
{
    if (thresholdMs < 0) {
        m_thresholdNs = -1;
        return;
    }
    // For example, 16.7 ms becomes 16700000 ns; a threshold of 0 notes every outermost event.
    m_thresholdNs = static_cast<qint64>(thresholdMs * 1e6);
    m_trace.clear();
    m_clock.start();
}

QStringList TimedApplication::takeTrace()
{
    QStringList trace;
    trace.swap(m_trace);
    return trace;
}

bool TimedApplication::notify(QObject *receiver, QEvent *event)
{
    // Only the outermost event on this thread: a nested one is part of its time.
    if (m_thresholdNs < 0 || m_depth > 0 || QThread::currentThread() != thread())
        return appinstaller::Application::notify(receiver, event);
    // Raised before delivery, so notify() calls nested inside this handler pass straight through
    // untimed.
    ++m_depth;
    const qint64 began = m_clock.nsecsElapsed();
    // Taken before delivery: the event may delete its receiver (a deferred delete).
    const int type = event->type();
    const char *className = receiver->metaObject()->className();
    const QString objectName = receiver->objectName();
    const bool handled = appinstaller::Application::notify(receiver, event);
    const qint64 took = m_clock.nsecsElapsed() - began;
    --m_depth;
    // At least, so an event exactly as long as the threshold is noted.
    if (took >= m_thresholdNs) {
        m_trace.append(QStringLiteral("%1 ms: %2 ms, event %3 to %4 %5")
                           .arg(static_cast<double>(began) / 1e6, 0, 'f', 1)
                           .arg(static_cast<double>(took) / 1e6, 0, 'f', 1)
                           .arg(type)
                           .arg(QString::fromLatin1(className), objectName));
    }
    return handled;
}

} // namespace bench

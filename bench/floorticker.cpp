/*
 * Runs the floor-ticker program as a child process. start returns only after the child's first
 * line reads "ready". stop closes the child's standard input, waits for it to exit with code 0,
 * and parses its output into ticks grouped by processor. Each wait is bounded by kWaitMs, 10 s. A
 * failed start or stop kills the child and waits for it.
 */
#include "floorticker.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <utility>

namespace bench {

namespace {
constexpr int kWaitMs = 10000;
} // namespace

FloorTicker::FloorTicker(QString program)
    : m_program(std::move(program))
{
}

bool FloorTicker::start(QString *error)
{
    // What the ticker says when it cannot start reaches the benchmark's log.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(m_program, QStringList());
    if (!m_process.waitForStarted(kWaitMs)) {
        *error = QStringLiteral("%1 did not start: %2").arg(m_program, m_process.errorString());
        return false;
    }
    // Waits for a whole line, so a partial first line keeps it waiting, with up to 10 s allowed
    // for each new chunk of data.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(kWaitMs)) {
            *error = QStringLiteral("%1 never said it was ready").arg(m_program);
            m_process.kill();
            m_process.waitForFinished(kWaitMs);
            return false;
        }
    }
    if (m_process.readLine().trimmed() != "ready") {
        *error = QStringLiteral("%1 began with something else than \"ready\"").arg(m_program);
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
        return false;
    }
    return true;
}

bool FloorTicker::stop(QMap<int, QVector<qint64>> *ticksNs, QString *error)
{
    // The ticker ends once reading its standard input returns end-of-file, which this close
    // triggers.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(kWaitMs) || m_process.exitStatus() != QProcess::NormalExit
        || m_process.exitCode() != 0) {
        *error = QStringLiteral("%1 did not end cleanly").arg(m_program);
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
        return false;
    }
    ticksNs->clear();
    // The child has already exited, so all of its output is read at once. The trailing newline
    // leaves an empty last piece, which is skipped below.
    const QList<QByteArray> lines = m_process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        bool cpuOk = false;
        bool tickOk = false;
        const int cpu = fields.value(0).toInt(&cpuOk);
        const qint64 tick = fields.value(1).toLongLong(&tickOk);
        // value() returns an empty array for a missing field, so a short line fails to convert
        // instead of indexing out of range. For example, "3 12345" is accepted, while "3 12345 7"
        // is rejected. On this error ticksNs is left holding the lines parsed so far.
        if (fields.size() != 2 || !cpuOk || !tickOk) {
            *error = QStringLiteral("%1 printed \"%2\"").arg(m_program, QString::fromLatin1(line));
            return false;
        }
        (*ticksNs)[cpu].append(tick);
    }
    if (ticksNs->isEmpty()) {
        *error = QStringLiteral("%1 printed no ticks").arg(m_program);
        return false;
    }
    return true;
}

} // namespace bench

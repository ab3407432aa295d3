#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

#include <cstring>

namespace qm::test {

// How a program that was to start stands now, for a failure message: a
// launch ended by a signal must never read as one that did not start.
inline QString howItEnded(const QProcess &process)
{
    if (process.state() == QProcess::Starting)
        return QStringLiteral("it was still being started");
    if (process.state() == QProcess::Running)
        return QStringLiteral("it still runs");
    if (process.error() == QProcess::FailedToStart)
        return QStringLiteral("it failed to start: ") + process.errorString();
    // Qt gives the signal's number as the exit code of a process a signal
    // ended.
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("it was ended by signal %1 (%2)")
            .arg(process.exitCode())
            .arg(QString::fromLocal8Bit(::strsignal(process.exitCode())));
    return QStringLiteral("it exited with status %1").arg(process.exitCode());
}

// One run of a test window program, in a process of its own and in a test
// session's environment; it is killed when this goes. The program reports on
// its output, one line an event ("ready …", "sigterm ignored").
//
// Header only: the benchmarks build the sessions' sources without the test
// support library.
class TestWindowProcess
{
public:
    ~TestWindowProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    TestWindowProcess(const TestWindowProcess &) = delete;
    TestWindowProcess &operator=(const TestWindowProcess &) = delete;

    // The program runs and is ready; when not, error() says why.
    bool isReady() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Waits (up to timeoutMs) for this line on the program's output.
    bool waitForLine(const QByteArray &line, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (true) {
            m_output += m_process.readAllStandardOutput();
            if (m_output.contains(line + '\n'))
                return true;
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return false;
        }
    }

protected:
    // Starts the program, its error output discarded; error() says when it
    // did not start within startTimeoutMs.
    TestWindowProcess(const QProcessEnvironment &environment, const QString &program, const QStringList &arguments,
                      int startTimeoutMs)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(startTimeoutMs))
            m_error = QStringLiteral("the test window did not start: ") + howItEnded(m_process);
    }

    // Takes the first line of output that has not been taken yet, without
    // its newline; nothing when no whole line came by the deadline.
    std::optional<QByteArray> takeLine(const QDeadlineTimer &deadline)
    {
        while (!m_output.contains('\n')) {
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return std::nullopt;
            m_output += m_process.readAllStandardOutput();
        }
        const qsizetype end = m_output.indexOf('\n');
        QByteArray line = m_output.left(end);
        m_output.remove(0, end + 1);
        return line;
    }

    void fail(const QString &why) { m_error = why; }

private:
    QProcess m_process;
    QString m_error;
    QByteArray m_output;
};

} // namespace qm::test

/*
 * Starts dbus-daemon as a child in the given environment. --print-address=1 makes it write its
 * address to stdout, and the first line read there becomes the bus address. A failure leaves the
 * address empty and a message in m_error. The destructor stops the daemon, escalating from
 * terminate to kill.
 */
#include "support/PrivateSessionBus.h"

#include <QDeadlineTimer>

namespace qm::test {

PrivateSessionBus::PrivateSessionBus(const QProcessEnvironment &environment)
{
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                           QStringLiteral("--print-address=1")});
    // Channels are kept separate so that anything the daemon writes to stderr cannot mix into the
    // address.
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    QByteArray output;
    const QDeadlineTimer deadline(10000);
    // The loop reads until a newline, the 10 s deadline, or the daemon's exit, whichever comes
    // first; partial lines are accumulated across reads.
    while (!output.contains('\n') && !deadline.hasExpired() && m_daemon.state() == QProcess::Running) {
        m_daemon.waitForReadyRead(int(deadline.remainingTime()));
        output += m_daemon.readAllStandardOutput();
    }
    // Only the first line is the address; any further output is dropped.
    const QString address = QString::fromUtf8(output).section(u'\n', 0, 0).trimmed();
    if (address.isEmpty())
        m_error = QStringLiteral("dbus-daemon printed no address");
    else
        m_address = address;
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        // The daemon has 5 s to exit after terminate before it is killed, and another 5 s after
        // that.
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

QDBusConnection PrivateSessionBus::connect(const QString &name) const
{
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace qm::test

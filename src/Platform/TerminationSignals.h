#pragma once

#include <QObject>

class QSocketNotifier;

namespace qm {

// Ends the program through its orderly way out (the main loop returns, and
// what hangs on aboutToQuit runs), whatever its windows say: a plain quit()
// lets every window turn the quit down, and the block window turns down the
// closes it did not ask for. The user's quit and a logout both come here.
void leaveApplication();

// SIGTERM, SIGINT and SIGHUP as a Qt signal on the main thread, so that a
// logout, a service manager or Ctrl+C ends the program through the same
// orderly quit as the user does. Installed once per process.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the handlers could not be installed.
    bool isInstalled() const { return m_notifier != nullptr; }

    // For a watcher on another thread: the signals received so far, and
    // those the main thread has taken. A signal is counted as received
    // before the main thread can take it.
    static unsigned receivedCount();
    static unsigned takenCount();

signals:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qm

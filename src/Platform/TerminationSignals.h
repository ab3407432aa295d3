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
    // For the same watcher: a descriptor that turns readable (an eventfd,
    // read to clear it) whenever a termination signal arrives, so that the
    // watcher need not look on a timer. Made on the first call, which must
    // come before the handlers are installed, and open for the life of the
    // process; -1 when it cannot be made.
    static int arrivalDescriptor();
    // For a watcher about to start the program again in place: a signal
    // that arrived meanwhile would be lost with the process image. From this
    // call on, a termination signal ends the process at once from its
    // handler, with the status of an orderly end. False, and nothing
    // changed, when one has come already: the caller ends instead.
    static bool endOnArrivalFromNow();
    // The start again did not happen: signals go to the event loop again.
    static void takeOnTheEventLoopAgain();

signals:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qm

/*
 * Helps tests read RunningApplicationPtr arguments from a QSignalSpy: one helper waits for an
 * event naming a given process, the other lists every event for a failure message.
 */
#include "support/WorkspaceEvents.h"

#include <QDeadlineTimer>
#include <QStringList>

namespace qm::test {

using namespace Qt::StringLiterals;

RunningApplicationPtr waitForApplication(QSignalSpy &spy, qint64 pid, int timeoutMs, qsizetype from)
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype seen = from;
    while (true) {
        // seen carries over between waits, so events already checked are not looked at again.
        for (; seen < spy.count(); ++seen) {
            auto app = spy.at(seen).at(0).value<RunningApplicationPtr>();
            if (app && app->pid() == pid)
                return app;
        }
        // The wait is at least 1 ms, even when little time is left.
        if (deadline.hasExpired() || !spy.wait(int(qMax<qint64>(1, deadline.remainingTime()))))
            return nullptr;
    }
}

QString told(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        const auto app = args.at(0).value<RunningApplicationPtr>();
        out << app->identity() + u'/' + QString::number(app->pid());
    }
    return u"told: "_s + out.join(u", "_s);
}

} // namespace qm::test

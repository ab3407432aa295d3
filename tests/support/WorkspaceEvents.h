#pragma once

// Reading a workspace's launch and activation signals in a test, through a
// QSignalSpy on either signal.

#include "Platform/Workspace.h"

#include <QSignalSpy>
#include <QString>

namespace qm::test {

// Waits (up to timeoutMs) for an event of the spy whose application has this
// process, looking at the events from index `from` on; null when none came.
RunningApplicationPtr waitForApplication(QSignalSpy &spy, qint64 pid, int timeoutMs, qsizetype from = 0);

// The applications the spy's events told ("told: <identity>/<pid>, …"), for
// a failure's message.
QString told(const QSignalSpy &spy);

} // namespace qm::test

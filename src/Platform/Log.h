#pragma once

#include <QString>

namespace qm {

// One diagnostic line per event, through Qt's logging. Lines carry the
// component tag themselves ("[AppState] Refresh failed: ..."). Never pass a
// token, a header or a request body.
void log(const QString &line);

// The few lines that go to standard output rather than the log.
void printLine(const QString &line);

} // namespace qm

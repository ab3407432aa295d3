#pragma once

#include <QStringList>

namespace qm::test {

// Collects the log lines written while it exists (they still reach the
// previous handler).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const;
    int count(const QString &line) const { return int(lines().count(line)); }
    // Lines that contain `text`.
    int countContaining(const QString &text) const;
    // True when any line contains `text`.
    bool contains(const QString &text) const { return countContaining(text) > 0; }
};

} // namespace qm::test

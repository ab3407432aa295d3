#pragma once

#include "Platform/Scheduler.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

namespace qm {

class APIService;

// One report for the guardian: protection was worked around or removed.
struct TamperReport
{
    QString eventType;
    std::optional<QString> details;

    friend bool operator==(const TamperReport &, const TamperReport &) = default;
};

// Keeps every tamper report until the backend has answered it. A change is
// sent once by the backend client, so a connection that drops or a backend in
// trouble would otherwise lose the report for good. Reports wait in a private
// file of the profile's data folder, so that what a quit or a crash left
// behind goes at the next start, and are sent one at a time, oldest first.
//
// What the backend answers decides:
//  - 2xx: delivered, gone;
//  - a refusal it will never take (any other 4xx but 401, 408, 425 and 429):
//    given up, with a log line;
//  - 401 after the client's own renewal: the session ended; everything queued
//    goes (it belongs to that session);
//  - anything else (408, 425, 429, 5xx, a connection that drops or times out,
//    an answer that does not decode): kept and sent again after 5 s, then
//    after twice the wait each time, at most an hour. A report sent again
//    after its answer was lost may reach the guardian twice; that is the
//    price of never losing one.
//
// Reports belong to the session they were made in. A sign-out, the backend
// ending the session or another sign-in drops what is queued, with a log
// line, so nothing is ever sent under another account; while no session is
// held (before the stored one is read at start), reports wait for it. The
// file holds the reports only, never a token.
//
// Idle, nothing runs: no timer while the queue is empty, and a retry is one
// single-shot timer. Main thread only.
class TamperReportOutbox : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kFirstRetry{5};
    static constexpr std::chrono::seconds kLongestRetry{3600};
    // Reports kept at most; past it the oldest goes, so that a backend that
    // never takes them cannot swell the queue.
    static constexpr int kMaxReports = 200;
    // The file's limit when read back: far above kMaxReports of ours.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr const char *kFileName = "tamper-reports.json";

    // `folder`: where the file is kept (the profile's data folder); empty:
    // in memory only. Reads what an earlier run left there.
    TamperReportOutbox(APIService &api, Scheduler &scheduler, QString folder, QObject *parent = nullptr);
    ~TamperReportOutbox() override;

    // The process's outbox (wired where the process's instances are).
    static TamperReportOutbox &shared();

    // Keeps the report and sends it now, after whatever is ahead of it.
    void reportTampering(QString eventType, std::optional<QString> details = {});

    // The reports not yet answered, oldest first.
    QList<TamperReport> pending() const;
    // An attempt is on its way.
    bool isSending() const { return m_inFlight.has_value(); }
    // The file's path; empty when kept in memory only.
    QString filePath() const { return m_path; }

signals:
    // Sending stopped for now: nothing is left, a retry waits for its time,
    // or the reports wait for a session.
    void settled();

private:
    struct Entry
    {
        quint64 id = 0;
        TamperReport report;
    };
    enum class Outcome { Delivered, Refused, SessionEnded, Retry };
    static Outcome outcomeOf(const std::exception_ptr &error);

    void load();
    void store();
    void sendNext();
    void attemptEnded(quint64 id, const std::exception_ptr &error);
    bool remove(quint64 id);
    void dropAll(const QString &why);

    APIService &m_api;
    Scheduler &m_scheduler;
    QString m_folder;
    QString m_path;
    QList<Entry> m_reports;
    quint64 m_nextId = 1;
    std::optional<quint64> m_inFlight;
    Scheduler::TimerPtr m_retry;
    std::chrono::milliseconds m_nextDelay = kFirstRetry;
};

} // namespace qm

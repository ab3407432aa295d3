#pragma once

#include "Platform/KeptFile.h"
#include "Platform/Scheduler.h"

#include <QList>
#include <QObject>
#include <QSet>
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
//  - 401 or a session that ended meanwhile: kept. When the session did end,
//    the report waits for its account to be signed in again; while the
//    session goes on (a 401 that ended nothing), it is sent again like
//    below;
//  - anything else (408, 425, 429, 5xx, a connection that drops or times out,
//    an answer that does not decode): kept and sent again after 5 s, then
//    after twice the wait each time, at most an hour. A report sent again
//    after its answer was lost may reach the guardian twice; that is the
//    price of never losing one.
//
// A report belongs to the account it was made under, the user id the
// backend names for the session (APIService::account(), asked for here when
// nobody has yet), and goes out only under a session of that account; a
// sign-out keeps it for that account's next sign-in, and other accounts'
// sessions leave it waiting. A report made while no account is known yet
// (the session not read back yet, or read back with no record of its
// account and not yet named by the backend) gets the
// account of the first session that becomes known; so do reports left by a
// version of the program that named no account.
//
// Every program of the profile (one per display) shares the file. It is
// changed under a lock on a file beside it, waited for a little at most:
// each program lays its own changes (its new reports, the accounts it gave
// them, the ones it got an answer for) over what the file holds, so that no
// program ever drops another's report. While another holds the lock, the
// changes wait in memory and are laid over the file a second later. The file
// holds the reports only, never a token.
//
// Idle, nothing runs: no timer while nothing can be sent, and a retry is one
// single-shot timer. Main thread only.
class TamperReportOutbox : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kFirstRetry{5};
    static constexpr std::chrono::seconds kLongestRetry{3600};
    // Reports kept at most, in the file of all the profile's programs; past
    // it the oldest goes, so that a backend that never takes them cannot
    // swell the queue.
    static constexpr int kMaxReports = 200;
    // The file's limit when read back: far above kMaxReports of ours.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr const char *kFileName = "tamper-reports.json";
    // How long a change waits for another program's lock on the file at
    // most, and when it tries again after that.
    static constexpr std::chrono::milliseconds kLockPatience{200};
    static constexpr std::chrono::seconds kLockRetry{1};

    // `folder`: where the file is kept (the profile's data folder); empty:
    // in memory only. Reads what an earlier run left there.
    TamperReportOutbox(APIService &api, Scheduler &scheduler, QString folder, QObject *parent = nullptr);
    ~TamperReportOutbox() override;

    // The process's outbox (wired where the process's instances are).
    static TamperReportOutbox &shared();

    // Keeps the report and sends it now, after whatever is ahead of it.
    void reportTampering(QString eventType, std::optional<QString> details = {});

    // The reports not yet answered, oldest first, of every account.
    QList<TamperReport> pending() const;
    // An attempt is on its way, or the question whose account the session
    // is that comes before it.
    bool isSending() const { return m_inFlight.has_value() || m_askingForAccount; }
    // The file's path; empty when kept in memory only.
    QString filePath() const { return m_file.path(); }

signals:
    // Sending stopped for now: nothing is left, a retry waits for its time,
    // or the reports wait for a session of their account.
    void settled();

private:
    struct Entry
    {
        // Names the report in the file for every program of the profile.
        QString id;
        // The user id it was made under; empty while none is known.
        QString account;
        TamperReport report;
    };
    enum class Outcome { Delivered, Refused, Unauthorized, Retry };
    static Outcome outcomeOf(const std::exception_ptr &error);

    void load();
    // Lays this program's changes over the file, under its lock.
    void store();
    // What the file holds; none when it is there but cannot be read.
    // `rewrite`: it should be written back (reports named here, unusable
    // ones left out).
    std::optional<QList<Entry>> readFile(bool &rewrite);
    bool writeFile(const QList<Entry> &entries);
    void sendNext();
    void askForAccount();
    // The next attempt after the growing wait; `what` went wrong now.
    void retryLater(const QString &what);
    void attachUnowned(const QString &account);
    void attemptEnded(quint64 session, const QString &id, const std::exception_ptr &error);
    void remove(const QString &id);
    void sessionChanged();

    APIService &m_api;
    Scheduler &m_scheduler;
    // Shared by every program of the profile; null when kept in memory.
    KeptFile m_file;
    QList<Entry> m_reports;
    // This program's changes not yet laid over the file.
    QSet<QString> m_added;
    QSet<QString> m_attached;
    QSet<QString> m_removed;
    std::optional<QString> m_inFlight;
    bool m_askingForAccount = false;
    // Counts the sessions seen, so that the end of an attempt knows whether
    // the session it went out in is still held.
    quint64 m_session = 0;
    Scheduler::TimerPtr m_retry;
    Scheduler::TimerPtr m_storeRetry;
    std::chrono::milliseconds m_nextDelay = kFirstRetry;
    bool m_lockBusyLogged = false;
};

} // namespace qm

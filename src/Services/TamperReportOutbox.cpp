#include "Services/TamperReportOutbox.h"

#include "Platform/Async.h"
#include "Platform/Files.h"
#include "Platform/Log.h"
#include "Services/APIError.h"
#include "Services/APIService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QStringView kLogTag = u"[TamperReports]";
const QString kReportsKey = u"reports"_s;
const QString kEventTypeKey = u"eventType"_s;
const QString kDetailsKey = u"details"_s;
const QString kIdKey = u"id"_s;
const QString kAccountKey = u"account"_s;

QString line(const QString &text)
{
    return kLogTag.toString() + u' ' + text;
}

} // namespace

TamperReportOutbox::TamperReportOutbox(APIService &api, Scheduler &scheduler, QString folder, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_scheduler(scheduler)
{
    // Written by this program's private writes, but read back as any
    // regular file of its size: one put there otherwise is still the
    // guardian's to see.
    if (!folder.isEmpty())
        m_file = KeptFile(QDir(folder).filePath(QString::fromLatin1(kFileName)), kMaxFileBytes, kLogTag.toString(),
                          kPrivateFolder, KeptFile::Owner::Anyone);
    else
        log(line(u"No data folder; reports waiting to be sent are kept in memory only"_s));
    load();

    // Another session (or none) is held: what waits is looked at again
    // under it, at once.
    connect(&m_api, &APIService::signedOut, this, &TamperReportOutbox::sessionChanged);
    connect(&m_api, &APIService::signedIn, this, &TamperReportOutbox::sessionChanged);
    // The stored session is read after the start: what waited for it goes.
    // A retry that waits keeps its time.
    connect(&m_api, &APIService::tokensLoaded, this, [this] {
        ++m_session;
        if (!m_inFlight && !m_retry)
            sendNext();
    });
    // The backend named the session's account (asked for here or by the
    // start's own loading): reports that waited for it go.
    connect(&m_api, &APIService::accountKnown, this, [this] {
        if (!m_inFlight && !m_retry)
            sendNext();
    });
    sendNext();
}

TamperReportOutbox::~TamperReportOutbox() = default;

void TamperReportOutbox::reportTampering(QString eventType, std::optional<QString> details)
{
    if (m_reports.size() >= kMaxReports) {
        const Entry oldest = m_reports.takeFirst();
        if (!m_added.remove(oldest.id))
            m_removed.insert(oldest.id);
        log(line(u"Too many reports waiting; dropped the oldest (%1)"_s.arg(oldest.report.eventType)));
    }
    // Made under the session held when its account is known; otherwise it
    // gets the account of the first session that becomes known.
    const std::optional<QString> &account = m_api.account();
    Entry entry{QUuid::createUuid().toString(QUuid::WithoutBraces),
                m_api.isAuthenticated() && account ? *account : QString(),
                TamperReport{std::move(eventType), std::move(details)}};
    m_added.insert(entry.id);
    m_reports.append(std::move(entry));
    // Kept on disk before it goes out: a quit during the attempt leaves it
    // for the next start.
    store();
    // A new report is worth an attempt now, even while a retry waits.
    if (!m_inFlight)
        sendNext();
}

QList<TamperReport> TamperReportOutbox::pending() const
{
    QList<TamperReport> reports;
    reports.reserve(m_reports.size());
    for (const Entry &entry : m_reports)
        reports.append(entry.report);
    return reports;
}

void TamperReportOutbox::sessionChanged()
{
    ++m_session;
    m_retry.reset();
    m_nextDelay = kFirstRetry;
    // An attempt on its way ends refused, as it belonged to the session
    // that is gone; its end looks at the queue again.
    if (!m_inFlight)
        sendNext();
}

void TamperReportOutbox::sendNext()
{
    m_retry.reset();
    if (m_inFlight)
        return;
    // Without a session a report would go out without a token and come back
    // refused; it waits for a session of its account.
    if (m_reports.isEmpty() || !m_api.isAuthenticated()) {
        emit settled();
        return;
    }
    const std::optional<QString> &account = m_api.account();
    if (!account) {
        // Its answer looks at the queue again.
        askForAccount();
        return;
    }
    attachUnowned(*account);
    const auto next = std::find_if(m_reports.cbegin(), m_reports.cend(),
                                   [&account](const Entry &e) { return e.account == *account; });
    if (next == m_reports.cend()) {
        // Every report waits for another account.
        emit settled();
        return;
    }
    const QString id = next->id;
    const quint64 session = m_session;
    m_inFlight = id;
    QCoro::Task<void> sending = m_api.reportTampering(next->report.eventType, next->report.details);
    launch(
        this, std::move(sending), [this, session, id] { attemptEnded(session, id, nullptr); },
        [this, session, id](const std::exception_ptr &error) { attemptEnded(session, id, error); });
}

void TamperReportOutbox::askForAccount()
{
    if (m_askingForAccount)
        return;
    m_askingForAccount = true;
    const quint64 session = m_session;
    QCoro::Task<QMUser> asking = m_api.getMe();
    launch(
        this, std::move(asking),
        [this](const QMUser &) {
            m_askingForAccount = false;
            // The answer told the client (accountKnown) unless the session
            // changed meanwhile: then the new one is asked about.
            if (!m_inFlight && !m_retry)
                sendNext();
        },
        [this, session](const std::exception_ptr &error) {
            m_askingForAccount = false;
            if (session != m_session || !m_api.isAuthenticated()) {
                sendNext();
                return;
            }
            retryLater(u"The account of the session was not learned: %1"_s.arg(errorText(error)));
        });
}

void TamperReportOutbox::attachUnowned(const QString &account)
{
    bool attached = false;
    for (Entry &entry : m_reports) {
        if (!entry.account.isEmpty())
            continue;
        entry.account = account;
        if (!m_added.contains(entry.id))
            m_attached.insert(entry.id);
        attached = true;
    }
    if (attached)
        store();
}

TamperReportOutbox::Outcome TamperReportOutbox::outcomeOf(const std::exception_ptr &error)
{
    if (!error)
        return Outcome::Delivered;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &failure) {
        switch (failure.kind()) {
        case APIError::Kind::unauthorized:
            return Outcome::Unauthorized;
        case APIError::Kind::server: {
            const int status = failure.statusCode();
            if (status == 401)
                return Outcome::Unauthorized;
            // A timeout, "too early" and a rate limit ask to come back later.
            if (status == 408 || status == 425 || status == 429)
                return Outcome::Retry;
            if (status >= 400 && status < 500)
                return Outcome::Refused;
            return Outcome::Retry;
        }
        default:
            // A connection that failed, an answer that is no JSON, an address
            // that is wrong for now: none of them says the backend has it.
            return Outcome::Retry;
        }
    } catch (...) {
        // An answer that does not decode: whether it was taken is unknown.
        return Outcome::Retry;
    }
}

void TamperReportOutbox::attemptEnded(quint64 session, const QString &id, const std::exception_ptr &error)
{
    m_inFlight.reset();
    const Outcome outcome = outcomeOf(error);
    const auto entry = std::find_if(m_reports.cbegin(), m_reports.cend(), [&id](const Entry &e) { return e.id == id; });
    // Gone meanwhile (a full queue, another program got an answer for it):
    // its answer decides nothing.
    if (entry == m_reports.cend()) {
        sendNext();
        return;
    }
    switch (outcome) {
    case Outcome::Delivered:
        m_nextDelay = kFirstRetry;
        remove(id);
        sendNext();
        return;
    case Outcome::Refused:
        log(line(u"The backend refused a report (%1): %2; given up"_s.arg(entry->report.eventType, errorText(error))));
        m_nextDelay = kFirstRetry;
        remove(id);
        sendNext();
        return;
    case Outcome::Unauthorized:
        // The session ended or another began: the report waits for its
        // account. While the same session goes on, the refusal ended
        // nothing and the report is sent again in time.
        if (session != m_session || !m_api.isAuthenticated()) {
            sendNext();
            return;
        }
        break;
    case Outcome::Retry:
        break;
    }
    retryLater(u"A report was not sent (%1): %2"_s.arg(entry->report.eventType, errorText(error)));
}

void TamperReportOutbox::retryLater(const QString &what)
{
    const auto delay = m_nextDelay;
    m_nextDelay = std::min<std::chrono::milliseconds>(m_nextDelay * 2, kLongestRetry);
    log(line(u"%1; trying again in %2 s"_s.arg(what, QString::number(delay.count() / 1000))));
    m_retry = m_scheduler.after(delay, [this] { sendNext(); });
    emit settled();
}

void TamperReportOutbox::remove(const QString &id)
{
    if (m_reports.removeIf([&id](const Entry &e) { return e.id == id; }) == 0)
        return;
    m_attached.remove(id);
    // One never written out only leaves memory.
    if (!m_added.remove(id))
        m_removed.insert(id);
    store();
}

std::optional<QList<TamperReportOutbox::Entry>> TamperReportOutbox::readFile(bool &rewrite)
{
    const StoredBytes stored = m_file.read();
    if (stored.state == StoredFile::Unreadable)
        return std::nullopt;
    QList<Entry> entries;
    if (stored.state != StoredFile::Readable)
        return entries;

    const QJsonDocument document = QJsonDocument::fromJson(stored.bytes);
    const QJsonValue list = document.object().value(kReportsKey);
    if (!document.isObject() || !list.isArray()) {
        const QString aside = m_file.path() + u".corrupt"_s;
        QFile::remove(aside);
        const bool moved = QFile::rename(m_file.path(), aside);
        log(line(u"Ignored %1: not a list of reports; %2"_s.arg(
            QString::fromLatin1(kFileName), moved ? u"moved aside"_s : u"could not be moved aside"_s)));
        return entries;
    }
    int unusable = 0;
    for (const QJsonValue &value : list.toArray()) {
        const QJsonObject object = value.toObject();
        const QJsonValue type = object.value(kEventTypeKey);
        const QJsonValue details = object.value(kDetailsKey);
        const QJsonValue id = object.value(kIdKey);
        const QJsonValue account = object.value(kAccountKey);
        if (!type.isString() || type.toString().isEmpty() || !(details.isString() || details.isUndefined())
            || !(account.isString() || account.isUndefined())) {
            ++unusable;
            continue;
        }
        Entry entry{id.toString(), account.toString(),
                    TamperReport{type.toString(),
                                 details.isString() ? std::optional<QString>(details.toString()) : std::nullopt}};
        // Written by a version that named none: named now, for every program
        // of the profile alike.
        if (entry.id.isEmpty()) {
            entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            rewrite = true;
        }
        entries.append(std::move(entry));
    }
    if (unusable > 0) {
        rewrite = true;
        log(line(
            u"Ignored %1 unusable report(s) in %2"_s.arg(QString::number(unusable), QString::fromLatin1(kFileName))));
    }
    if (entries.size() > kMaxReports) {
        rewrite = true;
        log(line(u"Too many reports waiting; dropped the oldest %1"_s.arg(entries.size() - kMaxReports)));
        entries.remove(0, entries.size() - kMaxReports);
    }
    return entries;
}

bool TamperReportOutbox::writeFile(const QList<Entry> &entries)
{
    // Nothing waits: no file. One that cannot go is emptied instead.
    if (entries.isEmpty() && m_file.remove())
        return true;
    QJsonArray list;
    for (const Entry &entry : entries) {
        QJsonObject object{{kIdKey, entry.id}, {kEventTypeKey, entry.report.eventType}};
        if (!entry.account.isEmpty())
            object.insert(kAccountKey, entry.account);
        if (entry.report.details)
            object.insert(kDetailsKey, *entry.report.details);
        list.append(object);
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{kReportsKey, list}}).toJson(QJsonDocument::Compact);
    return m_file.write(bytes);
}

void TamperReportOutbox::load()
{
    if (m_file.isNull())
        return;
    // Another program may be rewriting it: its lock is waited for a little,
    // and without it the file is read all the same (a write replaces it
    // whole), but not written.
    const std::unique_ptr<FileLock> lock = m_file.lock(kLockPatience);
    bool rewrite = false;
    std::optional<QList<Entry>> entries = readFile(rewrite);
    if (!entries) {
        // What it holds is unknown: written over, it would be lost.
        log(line(u"%1 could not be read; reports are kept in memory only"_s.arg(QString::fromLatin1(kFileName))));
        m_file = KeptFile();
        return;
    }
    m_reports = std::move(*entries);
    if (rewrite && lock->state() != FileLock::State::Busy && !writeFile(m_reports))
        log(line(u"Could not store the reports waiting to be sent; they are kept in memory"_s));
    if (!m_reports.isEmpty())
        log(line(u"%1 report(s) from an earlier run waiting to be sent"_s.arg(m_reports.size())));
}

void TamperReportOutbox::store()
{
    m_storeRetry.reset();
    if (m_file.isNull()) {
        m_added.clear();
        m_attached.clear();
        m_removed.clear();
        return;
    }
    // The folder first: the lock file goes beside the file.
    if (!ensureFolder(QFileInfo(m_file.path()).absolutePath(), kPrivateFolder)) {
        log(line(u"Could not store the reports waiting to be sent; they are kept in memory"_s));
        return;
    }
    const std::unique_ptr<FileLock> lock = m_file.lock(kLockPatience);
    if (lock->state() == FileLock::State::Busy) {
        // Another program holds it for long: the changes wait here and are
        // laid over the file a little later.
        if (!std::exchange(m_lockBusyLogged, true))
            log(line(u"Another program holds the reports' file; the changes wait"_s));
        m_storeRetry = m_scheduler.after(kLockRetry, [this] { store(); });
        return;
    }
    m_lockBusyLogged = false;
    // A lock file that cannot be made (a read-only folder) stops nothing:
    // the changes are laid over the file all the same.
    bool rewrite = false;
    std::optional<QList<Entry>> onDisk = readFile(rewrite);
    if (!onDisk) {
        log(line(u"%1 could not be read; the changes are kept in memory"_s.arg(QString::fromLatin1(kFileName))));
        return;
    }
    QList<Entry> merged;
    QSet<QString> kept;
    for (Entry &entry : *onDisk) {
        if (m_removed.contains(entry.id))
            continue;
        if (m_attached.contains(entry.id)) {
            const auto mine = std::find_if(m_reports.cbegin(), m_reports.cend(),
                                           [&entry](const Entry &e) { return e.id == entry.id; });
            if (mine != m_reports.cend())
                entry.account = mine->account;
        }
        kept.insert(entry.id);
        merged.append(std::move(entry));
    }
    for (const Entry &entry : std::as_const(m_reports)) {
        if (m_added.contains(entry.id) && !kept.contains(entry.id)) {
            kept.insert(entry.id);
            merged.append(entry);
        }
    }
    if (merged.size() > kMaxReports) {
        const qsizetype extra = merged.size() - kMaxReports;
        for (qsizetype i = 0; i < extra; ++i)
            kept.remove(merged.at(i).id);
        merged.remove(0, extra);
        log(line(u"Too many reports waiting; dropped the oldest %1"_s.arg(extra)));
    }
    if (!writeFile(merged)) {
        log(line(u"Could not store the reports waiting to be sent; they are kept in memory"_s));
        return;
    }
    m_added.clear();
    m_attached.clear();
    m_removed.clear();
    // What another program got an answer for, or the bound dropped, is gone
    // here too.
    m_reports.removeIf([&kept](const Entry &e) { return !kept.contains(e.id); });
}

} // namespace qm

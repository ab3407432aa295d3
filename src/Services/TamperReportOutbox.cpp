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

#include <algorithm>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QStringView kLogTag = u"[TamperReports]";
const QString kReportsKey = u"reports"_s;
const QString kEventTypeKey = u"eventType"_s;
const QString kDetailsKey = u"details"_s;

QString line(const QString &text)
{
    return kLogTag.toString() + u' ' + text;
}

} // namespace

TamperReportOutbox::TamperReportOutbox(APIService &api, Scheduler &scheduler, QString folder, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_scheduler(scheduler)
    , m_folder(std::move(folder))
{
    if (!m_folder.isEmpty())
        m_path = QDir(m_folder).filePath(QString::fromLatin1(kFileName));
    else
        log(line(u"No data folder; reports waiting to be sent are kept in memory only"_s));
    load();

    // What is queued belongs to the session it was made in: it never goes
    // out under another one.
    connect(&m_api, &APIService::signedOut, this, [this] { dropAll(u"the session ended"_s); });
    connect(&m_api, &APIService::signedIn, this, [this] { dropAll(u"another sign-in began"_s); });
    // The stored session is read after the start: what waited for it goes.
    // A retry that waits keeps its time.
    connect(&m_api, &APIService::tokensLoaded, this, [this] {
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
        log(line(u"Too many reports waiting; dropped the oldest (%1)"_s.arg(oldest.report.eventType)));
    }
    m_reports.append(Entry{m_nextId++, TamperReport{std::move(eventType), std::move(details)}});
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

void TamperReportOutbox::sendNext()
{
    m_retry.reset();
    // Without a session a report would go out without a token and come back
    // refused; it waits for the stored session to be read, or is dropped by a
    // sign-in.
    if (m_reports.isEmpty() || !m_api.isAuthenticated()) {
        emit settled();
        return;
    }
    const Entry &next = m_reports.first();
    const quint64 id = next.id;
    m_inFlight = id;
    QCoro::Task<void> sending = m_api.reportTampering(next.report.eventType, next.report.details);
    launch(
        this, std::move(sending), [this, id] { attemptEnded(id, nullptr); },
        [this, id](const std::exception_ptr &error) { attemptEnded(id, error); });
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
            return Outcome::SessionEnded;
        case APIError::Kind::server: {
            const int status = failure.statusCode();
            if (status == 401)
                return Outcome::SessionEnded;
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

void TamperReportOutbox::attemptEnded(quint64 id, const std::exception_ptr &error)
{
    m_inFlight.reset();
    const Outcome outcome = outcomeOf(error);
    const auto entry = std::find_if(m_reports.cbegin(), m_reports.cend(), [id](const Entry &e) { return e.id == id; });
    // Dropped meanwhile (a sign-out, a full queue): its answer decides nothing.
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
    case Outcome::SessionEnded:
        dropAll(u"the session ended"_s);
        emit settled();
        return;
    case Outcome::Retry:
        break;
    }
    const auto delay = m_nextDelay;
    m_nextDelay = std::min<std::chrono::milliseconds>(m_nextDelay * 2, kLongestRetry);
    log(line(u"A report was not sent (%1): %2; trying again in %3 s"_s.arg(entry->report.eventType, errorText(error),
                                                                           QString::number(delay.count() / 1000))));
    m_retry = m_scheduler.after(delay, [this] { sendNext(); });
    emit settled();
}

bool TamperReportOutbox::remove(quint64 id)
{
    const qsizetype removed = m_reports.removeIf([id](const Entry &e) { return e.id == id; });
    if (removed > 0)
        store();
    return removed > 0;
}

void TamperReportOutbox::dropAll(const QString &why)
{
    m_retry.reset();
    m_nextDelay = kFirstRetry;
    if (m_reports.isEmpty())
        return;
    log(line(u"Dropped %1 report(s) not yet sent: %2"_s.arg(QString::number(m_reports.size()), why)));
    m_reports.clear();
    store();
}

void TamperReportOutbox::load()
{
    if (m_path.isEmpty())
        return;
    const StoredBytes stored = readStoredFileState(m_path, kMaxFileBytes, kLogTag);
    if (stored.state == StoredFile::Unreadable) {
        // What it holds is unknown: written over, it would be lost.
        log(line(u"%1 could not be read; reports are kept in memory only"_s.arg(QString::fromLatin1(kFileName))));
        m_path.clear();
        return;
    }
    if (stored.state != StoredFile::Readable)
        return;

    const QJsonDocument document = QJsonDocument::fromJson(stored.bytes);
    const QJsonValue list = document.object().value(kReportsKey);
    if (!document.isObject() || !list.isArray()) {
        const QString aside = m_path + u".corrupt"_s;
        QFile::remove(aside);
        const bool moved = QFile::rename(m_path, aside);
        log(line(u"Ignored %1: not a list of reports; %2"_s.arg(
            QString::fromLatin1(kFileName), moved ? u"moved aside"_s : u"could not be moved aside"_s)));
        return;
    }
    int unusable = 0;
    for (const QJsonValue &value : list.toArray()) {
        const QJsonObject object = value.toObject();
        const QJsonValue type = object.value(kEventTypeKey);
        const QJsonValue details = object.value(kDetailsKey);
        if (!type.isString() || type.toString().isEmpty() || !(details.isString() || details.isUndefined())) {
            ++unusable;
            continue;
        }
        m_reports.append(
            Entry{m_nextId++,
                  TamperReport{type.toString(),
                               details.isString() ? std::optional<QString>(details.toString()) : std::nullopt}});
    }
    if (unusable > 0)
        log(line(
            u"Ignored %1 unusable report(s) in %2"_s.arg(QString::number(unusable), QString::fromLatin1(kFileName))));
    if (m_reports.size() > kMaxReports) {
        log(line(u"Too many reports waiting; dropped the oldest %1"_s.arg(m_reports.size() - kMaxReports)));
        m_reports.remove(0, m_reports.size() - kMaxReports);
    }
    if (!m_reports.isEmpty())
        log(line(u"%1 report(s) from an earlier run waiting to be sent"_s.arg(m_reports.size())));
}

void TamperReportOutbox::store()
{
    if (m_path.isEmpty())
        return;
    if (m_reports.isEmpty()) {
        // Nothing waits: no file. One that cannot go is emptied instead.
        if (!QFileInfo::exists(m_path) || QFile::remove(m_path))
            return;
    }
    QJsonArray list;
    for (const Entry &entry : std::as_const(m_reports)) {
        QJsonObject object{{kEventTypeKey, entry.report.eventType}};
        if (entry.report.details)
            object.insert(kDetailsKey, *entry.report.details);
        list.append(object);
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{kReportsKey, list}}).toJson(QJsonDocument::Compact);
    if (!ensureFolder(m_folder, kPrivateFolder) || !writeFileAtomically(m_path, bytes))
        log(line(u"Could not store the reports waiting to be sent; they are kept in memory"_s));
}

} // namespace qm

#include "Services/ScreenTimeTracker.h"

#include "Models/Vocabulary.h"
#include "Platform/Clock.h"
#include "Platform/DataPaths.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Files.h"
#include "Platform/Log.h"
#include "Services/APIError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kUsageFileName = "usage.dat"_L1;
constexpr auto kAppUsageKey = "appUsage"_L1;
constexpr auto kLastReportDateKey = "lastReportDate"_L1;

qint64 minutesOf(qint64 seconds)
{
    return seconds / 60;
}

// A whole, non-negative number of seconds; nothing for anything else.
std::optional<qint64> wholeSeconds(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < 0 || number != std::floor(number) || number > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

} // namespace

ScreenTimeTracker::ScreenTimeTracker(Workspace &workspace, const Clock &clock, Scheduler &scheduler,
                                     const DataPaths &paths, Defaults &defaults, DailyReporter reporter,
                                     AppNameLookup appName, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_paths(paths)
    , m_defaults(defaults)
    , m_reporter(std::move(reporter))
    , m_appName(std::move(appName))
{
    m_lastReportDate = startOfToday();
}

ScreenTimeTracker::~ScreenTimeTracker() = default;

QString ScreenTimeTracker::usageFilePath() const
{
    // The folder is made the first time it is needed; a failure leaves the
    // figures in memory only and is tried again next time.
    if (m_storageDir.isEmpty())
        m_storageDir = m_paths.appSupportSubfolder(u"screentime"_s);
    if (m_storageDir.isEmpty())
        return {};
    return QDir(m_storageDir).filePath(kUsageFileName);
}

QDateTime ScreenTimeTracker::startOfToday() const
{
    return m_clock.now().toLocalTime().date().startOfDay();
}

void ScreenTimeTracker::startTracking()
{
    if (m_isTracking)
        return;
    m_isTracking = true;

    resetIfNewDay();
    loadTodayUsage();
    // Figures of an earlier day go at once rather than showing until the
    // first tick.
    resetIfNewDay();

    m_activationConnection
        = connect(&m_workspace, &Workspace::applicationActivated, this, &ScreenTimeTracker::activeAppChanged);

    // Timing starts now: whatever was in front before tracking stopped has
    // not been watched since.
    m_currentApp.reset();
    m_currentAppStart.reset();
    m_currentIsOwn = false;
    if (RunningApplicationPtr front = m_workspace.frontmostApplication()) {
        if (!front->identity().isEmpty())
            m_currentApp = front->identity();
        m_currentAppStart = m_clock.now();
        m_currentIsOwn = front->pid() == QCoreApplication::applicationPid();
    }

    updateTick();
}

void ScreenTimeTracker::updateTick()
{
    // The tick only counts the application in front: with nothing there to
    // count, the program sleeps until the next activation.
    if (!m_isTracking || !m_currentApp) {
        m_pollTimer.reset();
        return;
    }
    if (m_pollTimer)
        return;
    QPointer<ScreenTimeTracker> self(this);
    m_pollTimer = m_scheduler.every(kTickInterval, [self] {
        if (!self)
            return;
        self->flushCurrentApp();
        self->resetIfNewDay();
        if (self->m_currentIsOwn)
            self->checkOwnWindowInFront();
    });
}

void ScreenTimeTracker::checkOwnWindowInFront()
{
    // Our own window tells no activation when it closes and nothing else
    // takes the front: once it is gone, it is no longer counted.
    RunningApplicationPtr front = m_workspace.frontmostApplication();
    if (front && front->pid() == QCoreApplication::applicationPid())
        return;
    if (front) {
        activeAppChanged(front);
        return;
    }
    m_currentApp.reset();
    m_currentAppStart.reset();
    m_currentIsOwn = false;
    updateTick();
}

void ScreenTimeTracker::stopTracking()
{
    // A tracker that never started (or stopped already) holds none of
    // today's figures: writing would replace the stored day with nothing.
    if (!m_isTracking)
        return;
    // Once: the stretch just counted has written the file already.
    if (!flushCurrentApp())
        writeUsageFile();
    m_isTracking = false;
    m_pollTimer.reset();
    disconnect(m_activationConnection);
}

void ScreenTimeTracker::activeAppChanged(const RunningApplicationPtr &app)
{
    if (!app)
        return;
    // The time so far belongs to the application that was in front.
    flushCurrentApp();
    // Nothing was counted, so no tick has looked at the day meanwhile.
    if (!m_pollTimer)
        resetIfNewDay();
    m_currentApp.reset();
    if (!app->identity().isEmpty())
        m_currentApp = app->identity();
    m_currentAppStart = m_clock.now();
    m_currentIsOwn = app->pid() == QCoreApplication::applicationPid();
    updateTick();
}

bool ScreenTimeTracker::flushCurrentApp()
{
    if (!m_isTracking || !m_currentApp || !m_currentAppStart)
        return false;
    const QDateTime now = m_clock.now();
    const qint64 msecs = m_currentAppStart->msecsTo(now);
    // The clock went back, or far more time passed than between two ticks:
    // the machine slept or the process stood still. That stretch is not use.
    if (msecs < 0 || msecs > std::chrono::milliseconds(kLongestCountedStretch).count()) {
        m_currentAppStart = now;
        return false;
    }
    const qint64 elapsed = msecs / 1000;
    // Less than a second: the start stays, so the fraction keeps growing
    // until a later reading.
    if (elapsed < 1)
        return false;

    QMap<QString, qint64> usage = m_appUsage;
    usage[*m_currentApp] += elapsed;
    setUsage(std::move(usage));
    m_currentAppStart = m_clock.now();
    writeUsageFile();
    return true;
}

void ScreenTimeTracker::resetIfNewDay()
{
    const QDateTime today = startOfToday();
    if (m_lastReportDate.toLocalTime().date() == today.date())
        return;
    // Figures of any other day are stale: what an earlier day had and was not
    // yet reported is dropped, and a later day only exists because the clock
    // was once ahead; carried over, either would count towards today.
    setUsage({});
    m_lastReportDate = today;
    writeUsageFile();
}

void ScreenTimeTracker::loadTodayUsage()
{
    const QString path = usageFilePath();
    if (path.isEmpty())
        return;
    const std::optional<QByteArray> bytes = readStoredFile(path, kMaxUsageFileBytes, u"[ScreenTime]");
    if (!bytes)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return;
    const QJsonObject root = document.object();
    const QJsonValue usageValue = root.value(kAppUsageKey);
    const QJsonValue dateValue = root.value(kLastReportDateKey);
    if (!usageValue.isObject() || !dateValue.isDouble() || !std::isfinite(dateValue.toDouble()))
        return;

    QMap<QString, qint64> usage;
    const QJsonObject usageObject = usageValue.toObject();
    for (auto it = usageObject.begin(); it != usageObject.end(); ++it) {
        const std::optional<qint64> seconds = wholeSeconds(it.value());
        if (!seconds)
            return;
        usage.insert(it.key(), *seconds);
    }

    const double storedDate = dateValue.toDouble();
    if (storedDate > 0)
        m_lastReportDate = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(storedDate * 1000.0)));
    setUsage(std::move(usage));
}

void ScreenTimeTracker::writeUsageFile()
{
    const QString path = usageFilePath();
    if (path.isEmpty())
        return;
    QJsonObject usage;
    for (auto it = m_appUsage.cbegin(); it != m_appUsage.cend(); ++it)
        usage.insert(it.key(), QJsonValue(it.value()));
    QJsonObject root;
    root.insert(kAppUsageKey, usage);
    root.insert(kLastReportDateKey, double(m_lastReportDate.toMSecsSinceEpoch()) / 1000.0);
    // A failed write keeps the figures in memory; the next write tries again.
    writeFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

void ScreenTimeTracker::setUsage(QMap<QString, qint64> usage)
{
    qint64 seconds = 0;
    for (const qint64 value : std::as_const(usage))
        seconds += value;
    const int total = int(std::min<qint64>(minutesOf(seconds), std::numeric_limits<int>::max()));
    const bool usageChanged = usage != m_appUsage;
    m_appUsage = std::move(usage);
    if (usageChanged)
        emit appUsageChanged();
    if (total != m_todayTotal) {
        m_todayTotal = total;
        emit todayTotalChanged();
    }
}

QString ScreenTimeTracker::appNameForBundle(const QString &identity) const
{
    // The installed application's own name first; an application without an
    // entry is named as it runs; failing both, by its identity.
    if (m_appName) {
        if (std::optional<QString> name = m_appName(identity); name && !name->isEmpty())
            return *name;
    }
    for (const RunningApplicationPtr &app : m_workspace.runningApplications()) {
        if (app && app->identity() == identity && !app->displayName().isEmpty())
            return app->displayName();
    }
    return identity;
}

DailyScreenTime ScreenTimeTracker::makeReport()
{
    flushCurrentApp();
    // Without a tick (nothing in front) the day is looked at here, so that
    // an earlier day's figures are never sent as today's.
    if (m_isTracking && !m_pollTimer)
        resetIfNewDay();

    std::optional<QString> deviceId = m_defaults.string(keys::kCurrentDeviceId);
    if (!deviceId || deviceId->isEmpty())
        deviceId = QString(vocab::kUnknownDeviceId);

    QList<AppUsageEntry> entries;
    for (auto it = m_appUsage.cbegin(); it != m_appUsage.cend(); ++it) {
        const qint64 minutes = minutesOf(it.value());
        if (minutes > 0) {
            AppUsageEntry entry;
            entry.identifier = it.key();
            entry.minutes = minutes;
            entries.append(entry);
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AppUsageEntry &a, const AppUsageEntry &b) { return a.minutes > b.minutes; });
    if (entries.size() > kReportedApplications)
        entries.resize(kReportedApplications);
    for (AppUsageEntry &entry : entries)
        entry.name = appNameForBundle(entry.identifier);

    DailyScreenTime report;
    report.deviceId = deviceId;
    // The moment of sending, in UTC to the second: "2024-05-01T10:00:00Z".
    report.date = m_clock.now().toUTC().toString(Qt::ISODate);
    report.totalMinutes = m_todayTotal;
    report.appUsage = entries;
    return report;
}

QCoro::Task<void> ScreenTimeTracker::reportToBackend()
{
    DailyScreenTime report = makeReport();
    if (!m_reporter) {
        log(u"[ScreenTimeTracker] Failed to report: no backend client"_s);
        co_return;
    }
    std::optional<QString> failure;
    try {
        auto reporting = m_reporter(std::move(report));
        co_await std::move(reporting);
    } catch (const APIError &error) {
        failure = error.errorDescription();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = u"unknown error"_s;
    }
    // Nothing here touches the tracker: it may be gone by now.
    if (failure)
        log(u"[ScreenTimeTracker] Failed to report: "_s + *failure);
}

} // namespace qm

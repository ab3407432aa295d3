#pragma once

#include "Models/DailyScreenTime.h"
#include "Platform/Scheduler.h"
#include "Platform/Workspace.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace qm {

class Clock;
class DataPaths;
class Defaults;

// Measures how long each application is in front on the current local day,
// keeps the totals in "usage.dat" so that they survive a restart, and sends
// the day so far to the backend when asked.
//
// Main thread only. Time counts only while tracking and only while the
// machine is awake: a stretch between two readings far longer than the tick
// (suspend, a stopped process) or a clock set back credits nothing, so a
// sleeping machine never uses up the user's daily budget. The tick runs only
// while an application is in front to count.
class ScreenTimeTracker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int todayTotal READ todayTotal NOTIFY todayTotalChanged)

public:
    // Sends one daily report (POST /screen-time/daily); throws on failure.
    using DailyReporter = std::function<QCoro::Task<void>(DailyScreenTime report)>;
    // The name of the installed application with this identity; nothing
    // when none is installed.
    using AppNameLookup = std::function<std::optional<QString>(const QString &identity)>;

    static constexpr std::chrono::seconds kTickInterval{30};
    // The longest stretch between two readings that still counts as use.
    static constexpr std::chrono::seconds kLongestCountedStretch{90};
    // Applications a report carries at most, those with the most minutes.
    static constexpr int kReportedApplications = 50;

    // A report names each application by appName, else by the display name
    // of a running application with the identity, else by the identity.
    ScreenTimeTracker(Workspace &workspace, const Clock &clock, Scheduler &scheduler, const DataPaths &paths,
                      Defaults &defaults, DailyReporter reporter, AppNameLookup appName = {},
                      QObject *parent = nullptr);
    ~ScreenTimeTracker() override;

    // The process's tracker.
    static ScreenTimeTracker &shared();

    // Published values: minutes today (all seconds / 60, rounded down), and
    // seconds in front today by application identity.
    int todayTotal() const { return m_todayTotal; }
    const QMap<QString, qint64> &appUsage() const { return m_appUsage; }

    bool isTracking() const { return m_isTracking; }
    // The start of the local day the figures belong to.
    const QDateTime &lastReportDate() const { return m_lastReportDate; }
    // The usage file's path; empty when its folder cannot be made.
    QString usageFilePath() const;

    void startTracking();
    void stopTracking();

    // Sends the day so far. Never throws: a failure is logged and the next
    // report sends the then-current day in full.
    QCoro::Task<void> reportToBackend();

signals:
    void todayTotalChanged();
    void appUsageChanged();

private:
    // The day so far as one report; counts the current stretch first.
    DailyScreenTime makeReport();
    void activeAppChanged(const RunningApplicationPtr &app);
    // Runs the tick while something is in front to count, else stops it.
    void updateTick();
    void checkOwnWindowInFront();
    // Adds the current stretch; true when that wrote the usage file.
    bool flushCurrentApp();
    void resetIfNewDay();
    void loadTodayUsage();
    void writeUsageFile();
    QString appNameForBundle(const QString &identity) const;
    QDateTime startOfToday() const;
    void setUsage(QMap<QString, qint64> usage);

    Workspace &m_workspace;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    const DataPaths &m_paths;
    Defaults &m_defaults;
    DailyReporter m_reporter;
    AppNameLookup m_appName;

    int m_todayTotal = 0;
    QMap<QString, qint64> m_appUsage;
    Scheduler::TimerPtr m_pollTimer;
    std::optional<QString> m_currentApp;
    std::optional<QDateTime> m_currentAppStart;
    // The application in front is this program (its own window).
    bool m_currentIsOwn = false;
    bool m_isTracking = false;
    QDateTime m_lastReportDate;
    QMetaObject::Connection m_activationConnection;
    mutable QString m_storageDir;
};

} // namespace qm

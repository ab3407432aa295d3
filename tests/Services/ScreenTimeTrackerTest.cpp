#include "Services/ScreenTimeTracker.h"

#include "Models/Json.h"
#include "Platform/Defaults.h"

#include "support/FakeWorkspace.h"
#include "support/LogCapture.h"
#include "support/ManualScheduler.h"
#include "support/RunTask.h"
#include "support/TempEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qm;
using namespace qm::test;

namespace {

// A report's sending as a task: done, or failed with `error`. The senders
// below only note the report; the task holds nothing of the test.
QCoro::Task<void> sentOrFailed(std::optional<QString> error)
{
    if (error)
        throw std::runtime_error(error->toStdString());
    co_return;
}

QDateTime local(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 5, day), QTime(hour, minute, second));
}

class ScreenTimeTrackerTest : public ::testing::Test
{
protected:
    ScreenTimeTrackerTest() { workspace.setFrontmost(editor); }

    std::unique_ptr<ScreenTimeTracker> makeTracker()
    {
        return std::make_unique<ScreenTimeTracker>(
            workspace, clock, scheduler, env.paths(), env.defaults(),
            [this](DailyScreenTime report) {
                reports << report;
                return sentOrFailed(reportError);
            },
            [this](const QString &identity) -> std::optional<QString> {
                if (auto it = names.constFind(identity); it != names.constEnd())
                    return it.value();
                return std::nullopt;
            });
    }

    // Sends a report and gives what was sent.
    DailyScreenTime report()
    {
        auto sent = start(tracker->reportToBackend());
        EXPECT_TRUE(sent->done());
        EXPECT_FALSE(sent->error());
        return reports.isEmpty() ? DailyScreenTime{} : reports.last();
    }

    QString usageFile() const { return env.path(QStringLiteral("data/com.quillmoor.macos/screentime/usage.dat")); }

    void writeUsageFile(const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(usageFile()).absolutePath()));
        QFile file(usageFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void writeUsage(const QDateTime &day, const QMap<QString, qint64> &usage)
    {
        QJsonObject apps;
        for (auto it = usage.cbegin(); it != usage.cend(); ++it)
            apps.insert(it.key(), it.value());
        QJsonObject root{{"appUsage", apps}, {"lastReportDate", day.toMSecsSinceEpoch() / 1000.0}};
        writeUsageFile(QJsonDocument(root).toJson(QJsonDocument::Compact));
    }

    QJsonObject storedFile() const
    {
        QFile file(usageFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    ManualClock clock{local(1, 10, 0)};
    ManualScheduler scheduler{clock};
    FakeWorkspace workspace;
    TempEnv env;
    QList<DailyScreenTime> reports;
    std::optional<QString> reportError;
    QHash<QString, QString> names{{"org.example.editor", "Editor"}};

    FakeApplicationPtr editor = FakeApplication::make("org.example.editor", "Editor", "editor");
    FakeApplicationPtr chat = FakeApplication::make("com.example.chat", "Chat", "chat");

    std::unique_ptr<ScreenTimeTracker> tracker = makeTracker();
};

TEST_F(ScreenTimeTrackerTest, SecondsRoundDownToMinutes)
{
    struct Case
    {
        const char *name;
        qint64 editorSeconds;
        qint64 chatSeconds;
        int todayTotal;
        QList<qint64> reportedMinutes; // editor first, chat second, when present
    };
    const Case cases[] = {
        {"59 s is no minute yet", 59, 0, 0, {}},
        {"60 s is one", 60, 0, 1, {1}},
        {"two of 90 s: the total counts every second", 90, 90, 3, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        TempEnv fresh;
        ScreenTimeTracker subject(workspace, clock, scheduler, fresh.paths(), fresh.defaults(),
                                  [this](DailyScreenTime r) {
                                      reports << r;
                                      return sentOrFailed(std::nullopt);
                                  });
        workspace.setFrontmost(editor);
        subject.startTracking();
        scheduler.advance(c.editorSeconds * 1000);
        if (c.chatSeconds) {
            workspace.activate(chat);
            scheduler.advance(c.chatSeconds * 1000);
        }
        start(subject.reportToBackend());
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(subject.appUsage().value("org.example.editor"), c.editorSeconds);
        EXPECT_EQ(subject.todayTotal(), c.todayTotal);
        EXPECT_EQ(reports[0].totalMinutes, c.todayTotal);
        QList<qint64> minutes;
        for (const AppUsageEntry &entry : reports[0].appUsage.value())
            minutes << entry.minutes;
        EXPECT_EQ(minutes, c.reportedMinutes);
        subject.stopTracking();
    }
}

TEST_F(ScreenTimeTrackerTest, ASwitchWithinASecondCreditsNothing)
{
    tracker->startTracking();
    clock.advance(700);
    workspace.activate(chat);
    EXPECT_TRUE(tracker->appUsage().isEmpty());
    // The new application is timed from the switch.
    scheduler.advance(29300);
    EXPECT_EQ(tracker->appUsage(), (QMap<QString, qint64>{{"com.example.chat", 29}}));
}

TEST_F(ScreenTimeTrackerTest, AnApplicationWithoutIdentityIsNotCounted)
{
    tracker->startTracking();
    workspace.activate(FakeApplication::make("", "Stray", "stray"));
    scheduler.advance(60000);
    EXPECT_TRUE(tracker->appUsage().isEmpty());
}

TEST_F(ScreenTimeTrackerTest, SleepOrAClockSetBackCreditsNothing)
{
    tracker->startTracking();
    scheduler.advance(30000);
    ASSERT_EQ(tracker->appUsage().value("org.example.editor"), 30);

    // The lid closes for the night; on waking, the user switches application.
    clock.advance(qint64(8) * 3600 * 1000);
    workspace.activate(chat);
    EXPECT_EQ(tracker->appUsage().value("org.example.editor"), 30);
    EXPECT_EQ(tracker->todayTotal(), 0);

    // Timing goes on from the wake-up.
    clock.advance(20000);
    report();
    EXPECT_EQ(tracker->appUsage().value("com.example.chat"), 20);

    // The clock is set back an hour: that stretch is nothing, and counting
    // starts again from the new time instead of waiting for the old one.
    clock.advance(-3600 * 1000);
    report();
    EXPECT_EQ(tracker->appUsage().value("com.example.chat"), 20);
    clock.advance(10000);
    report();
    EXPECT_EQ(tracker->appUsage().value("com.example.chat"), 30);
}

TEST_F(ScreenTimeTrackerTest, TimeWhileStoppedIsNotCounted)
{
    tracker->startTracking();
    scheduler.advance(30000);
    tracker->stopTracking();
    clock.advance(45000);
    report(); // the heartbeat may still ask
    EXPECT_EQ(tracker->appUsage().value("org.example.editor"), 30);

    // Back with nothing in front: what was in front before the stop is not
    // timed on.
    workspace.setFrontmost(nullptr);
    tracker->startTracking();
    clock.advance(20000);
    report();
    EXPECT_EQ(tracker->appUsage().value("org.example.editor"), 30);
}

TEST_F(ScreenTimeTrackerTest, StartingTwiceKeepsOneTimerAndOneSubscription)
{
    tracker->startTracking();
    tracker->startTracking();
    EXPECT_EQ(scheduler.activeTimers(), 1);
    clock.advance(5000);
    workspace.activate(chat);
    EXPECT_EQ(tracker->appUsage().value("org.example.editor"), 5);
    tracker->stopTracking();
    EXPECT_EQ(scheduler.activeTimers(), 0);
    // Stopped: switches are no longer followed.
    clock.advance(5000);
    workspace.activate(editor);
    EXPECT_FALSE(tracker->appUsage().contains("com.example.chat"));
}

TEST_F(ScreenTimeTrackerTest, TheUsageFile)
{
    tracker->startTracking();
    scheduler.advance(45000);
    tracker->stopTracking();

    const QJsonObject stored = storedFile();
    EXPECT_EQ(stored.keys(), (QStringList{"appUsage", "lastReportDate"}));
    EXPECT_EQ(stored.value("appUsage").toObject(), (QJsonObject{{"org.example.editor", 45}}));
    EXPECT_EQ(stored.value("lastReportDate").toDouble(), local(1, 0, 0).toMSecsSinceEpoch() / 1000.0);
    EXPECT_EQ(fileMode(usageFile()), 0600);

    // Started again the same day: the figures come back and grow.
    auto again = makeTracker();
    again->startTracking();
    EXPECT_EQ(again->appUsage().value("org.example.editor"), 45);
    scheduler.advance(30000);
    EXPECT_EQ(again->appUsage().value("org.example.editor"), 75);
    EXPECT_EQ(again->todayTotal(), 1);
}

TEST_F(ScreenTimeTrackerTest, AFileOfAnyOtherDayIsClearedOnLoad)
{
    const struct
    {
        const char *name;
        QDateTime storedDay;
        bool kept;
    } cases[] = {
        {"today", local(1, 0, 0), true},
        {"yesterday", local(1, 0, 0).addDays(-1), false},
        {"tomorrow, written while the clock was ahead", local(1, 0, 0).addDays(1), false},
        {"a year ahead", local(1, 0, 0).addYears(1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeUsage(c.storedDay, {{"com.example.chat", 3600}});
        auto subject = makeTracker();
        subject->startTracking();
        EXPECT_EQ(subject->appUsage().value("com.example.chat"), c.kept ? 3600 : 0);
        EXPECT_EQ(subject->todayTotal(), c.kept ? 60 : 0);
        EXPECT_EQ(subject->lastReportDate(), local(1, 0, 0));
        const QJsonObject expected = c.kept ? QJsonObject{{"com.example.chat", 3600}} : QJsonObject();
        EXPECT_EQ(storedFile().value("appUsage").toObject(), expected);
        subject->stopTracking();
    }
}

TEST_F(ScreenTimeTrackerTest, TheDayAfterTheClockWasAheadStartsEmpty)
{
    // The clock was a day ahead for a while, then set right: the evening's
    // hour is all that counts.
    writeUsage(local(2, 0, 0), {{"org.example.editor", 7200}});
    clock.setNow(local(1, 20, 0));
    tracker->startTracking();
    scheduler.advance(3600 * 1000);
    EXPECT_EQ(tracker->todayTotal(), 60);
    EXPECT_EQ(report().totalMinutes, 60);
    tracker->stopTracking();

    // The next morning starts empty.
    clock.setNow(local(2, 8, 0));
    auto next = makeTracker();
    next->startTracking();
    EXPECT_TRUE(next->appUsage().isEmpty());
    EXPECT_EQ(next->todayTotal(), 0);
}

TEST_F(ScreenTimeTrackerTest, AStopWithoutAStartLeavesTheStoredDayAlone)
{
    writeUsage(local(1, 0, 0), {{"org.example.editor", 3600}});
    const QJsonObject before = storedFile();
    tracker->stopTracking(); // quit while signed out
    EXPECT_EQ(storedFile(), before);

    // Started and stopped: a second stop writes nothing either.
    tracker->startTracking();
    scheduler.advance(30000);
    tracker->stopTracking();
    const QJsonObject counted = storedFile();
    EXPECT_EQ(counted.value("appUsage").toObject(), (QJsonObject{{"org.example.editor", 3630}}));
    QFile::remove(usageFile());
    tracker->stopTracking();
    EXPECT_FALSE(QFile::exists(usageFile()));
}

TEST_F(ScreenTimeTrackerTest, AFileThatCannotBeReadIsIgnored)
{
    const QByteArray cases[] = {
        "not json",
        "[]",
        R"({"appUsage": {"a": 60}})",
        R"({"lastReportDate": 1714514400})",
        R"({"appUsage": {"a": "60"}, "lastReportDate": 1714514400})",
        R"({"appUsage": {"a": 1.5}, "lastReportDate": 1714514400})",
        R"({"appUsage": [], "lastReportDate": 1714514400})",
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.constData());
        writeUsageFile(bytes);
        auto subject = makeTracker();
        subject->startTracking();
        EXPECT_TRUE(subject->appUsage().isEmpty());
        subject->stopTracking();
    }
}

// A FIFO in the usage file's place would hold the start of tracking (and
// with it the program) until someone writes to it.
TEST_F(ScreenTimeTrackerTest, AFifoInPlaceOfTheUsageFileIsNotWaitedOn)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(usageFile()).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(usageFile()).constData(), 0600), 0);
    auto subject = makeTracker();
    subject->startTracking();
    EXPECT_TRUE(subject->appUsage().isEmpty());
    subject->stopTracking();
    EXPECT_TRUE(QFileInfo(usageFile()).isFile());
}

TEST_F(ScreenTimeTrackerTest, TheDayChangesAtLocalMidnight)
{
    clock.setNow(local(1, 23, 59, 0));
    tracker->startTracking();
    scheduler.advance(30000);
    EXPECT_EQ(tracker->appUsage().value("org.example.editor"), 30);
    // The first tick after midnight adds its seconds to the old day, then
    // starts the new day empty.
    scheduler.advance(30000);
    EXPECT_TRUE(tracker->appUsage().isEmpty());
    EXPECT_EQ(tracker->lastReportDate(), local(2, 0, 0));
    EXPECT_EQ(storedFile().value("lastReportDate").toDouble(), local(2, 0, 0).toMSecsSinceEpoch() / 1000.0);
    scheduler.advance(30000);
    EXPECT_EQ(tracker->appUsage().value("org.example.editor"), 30);
}

TEST_F(ScreenTimeTrackerTest, TheReport)
{
    env.defaults().setString(keys::kCurrentDeviceId, "device-42");
    // Used earlier today; neither installed nor running now.
    writeUsage(local(1, 0, 0), {{"org.example.gone", 240}});
    tracker = makeTracker();
    tracker->startTracking();
    scheduler.advance(150000);
    workspace.activate(chat);
    scheduler.advance(60000);

    const DailyScreenTime sent = report();
    EXPECT_EQ(sent.deviceId, "device-42");
    EXPECT_EQ(sent.totalMinutes, 7);
    // The moment of sending, in UTC to the second.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$").match(sent.date).hasMatch())
        << sent.date.toStdString();
    EXPECT_EQ(QDateTime::fromString(sent.date, Qt::ISODate), clock.now());

    // Exactly these keys: no user, pickups, categories or creation date.
    const QJsonObject json = encodeJson(sent).toObject();
    EXPECT_EQ(json.keys(), (QStringList{"appUsage", "date", "deviceId", "totalMinutes"}));
    const QJsonArray apps = json.value("appUsage").toArray();
    ASSERT_EQ(apps.size(), 3);
    // Named by the installed entry, by the running application, by the identity.
    EXPECT_EQ(apps[0].toObject(),
              (QJsonObject{{"identifier", "org.example.gone"}, {"name", "org.example.gone"}, {"minutes", 4}}));
    EXPECT_EQ(apps[1].toObject(),
              (QJsonObject{{"identifier", "org.example.editor"}, {"name", "Editor"}, {"minutes", 2}}));
    EXPECT_EQ(apps[2].toObject(), (QJsonObject{{"identifier", "com.example.chat"}, {"name", "Chat"}, {"minutes", 1}}));
}

TEST_F(ScreenTimeTrackerTest, WithoutAStoredDeviceTheReportSaysUnknown)
{
    tracker->startTracking();
    EXPECT_EQ(report().deviceId, "unknown");
    // Nothing reached a minute: the report still goes, with no applications.
    ASSERT_TRUE(reports.last().appUsage.has_value());
    EXPECT_TRUE(reports.last().appUsage->isEmpty());
    EXPECT_EQ(reports.last().totalMinutes, 0);
}

TEST_F(ScreenTimeTrackerTest, TheReportCarriesTheFiftyMostUsed)
{
    QMap<QString, qint64> usage;
    for (int i = 1; i <= 60; ++i)
        usage.insert(QStringLiteral("app.%1").arg(i, 2, 10, QLatin1Char('0')), qint64(i) * 60 + 59);
    writeUsage(local(1, 0, 0), usage);
    workspace.setFrontmost(nullptr);
    tracker->startTracking();

    const DailyScreenTime sent = report();
    const QList<AppUsageEntry> apps = sent.appUsage.value();
    ASSERT_EQ(apps.size(), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(apps[i].minutes, 60 - i);
        EXPECT_EQ(apps[i].identifier, QStringLiteral("app.%1").arg(60 - i, 2, 10, QLatin1Char('0')));
    }
    qint64 seconds = 0;
    for (qint64 s : usage)
        seconds += s;
    EXPECT_EQ(sent.totalMinutes, seconds / 60);
}

TEST_F(ScreenTimeTrackerTest, AFailedReportIsLoggedAndTheFiguresKept)
{
    LogCapture log;
    reportError = QStringLiteral("Network error: offline");
    tracker->startTracking();
    scheduler.advance(90000);
    report();
    EXPECT_EQ(log.count("[ScreenTimeTracker] Failed to report: Network error: offline"), 1);
    EXPECT_EQ(tracker->appUsage().value("org.example.editor"), 90);

    reportError.reset();
    scheduler.advance(30000);
    EXPECT_EQ(report().appUsage.value().value(0).minutes, 2);
}

} // namespace

namespace {

// Counts the files renamed into a folder (each atomic write ends in one).
class RenamesInto
{
public:
    explicit RenamesInto(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The temporary file's creation too: two renames in a row with
        // nothing between would reach us as one event.
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~RenamesInto()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }
    // The renames so far that gave a file this name.
    int count(const QByteArray &name)
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len && QByteArray(event->name) == name)
                    ++m_count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    int m_fd;
    int m_count = 0;
};

} // namespace

// Stopping counts the running stretch and writes the day once: each write is
// a whole new file synced to disk, so a second one is only wear.
TEST_F(ScreenTimeTrackerTest, StoppingWritesTheUsageFileOnce)
{
    for (const bool stretchToCount : {true, false}) {
        SCOPED_TRACE(stretchToCount ? "a stretch to count" : "nothing new");
        tracker->startTracking();
        scheduler.advance(30000);
        if (stretchToCount)
            clock.advance(5000);
        RenamesInto renames(QFileInfo(usageFile()).absolutePath());
        ASSERT_TRUE(renames.isValid());
        tracker->stopTracking();
        EXPECT_EQ(renames.count("usage.dat"), 1);
    }
    EXPECT_EQ(storedFile().value("appUsage").toObject(), (QJsonObject{{"org.example.editor", 65}}));
}

// The tick runs only while something in front is counted: nothing in front,
// or our own window once it has gone, leaves the program asleep; the next
// activation starts it again, on the right day.
TEST_F(ScreenTimeTrackerTest, TicksOnlyWhileSomethingInFrontIsCounted)
{
    workspace.setFrontmost(nullptr);
    tracker->startTracking();
    EXPECT_EQ(scheduler.activeTimers(), 0);
    workspace.activate(editor);
    EXPECT_EQ(scheduler.activeTimers(), 1);
    scheduler.advance(30000);
    EXPECT_EQ(tracker->appUsage().value("org.example.editor"), 30);

    // Our own window in front, then closed with nothing taking its place.
    const FakeApplicationPtr own
        = FakeApplication::make("quillmoor", "Quillmoor", "quillmoor", QCoreApplication::applicationPid());
    workspace.activate(own);
    scheduler.advance(30000);
    EXPECT_EQ(tracker->appUsage().value("quillmoor"), 30);
    workspace.setFrontmost(nullptr);
    scheduler.advance(30000);
    EXPECT_EQ(scheduler.activeTimers(), 0);
    const qint64 counted = tracker->appUsage().value("quillmoor");
    scheduler.advance(10 * 60 * 1000);
    EXPECT_EQ(tracker->appUsage().value("quillmoor"), counted);

    // Asleep over midnight: neither a report nor the next activation carries
    // the earlier day.
    clock.setNow(local(2, 8, 0));
    EXPECT_EQ(report().appUsage.value_or(QList<AppUsageEntry>()).size(), 0);
    EXPECT_TRUE(tracker->appUsage().isEmpty());
    workspace.activate(chat);
    EXPECT_EQ(scheduler.activeTimers(), 1);
    EXPECT_EQ(tracker->lastReportDate(), local(2, 0, 0));
}

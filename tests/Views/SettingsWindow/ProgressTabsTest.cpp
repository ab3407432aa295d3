// The streak, devices, screen-time and about tabs on their real widgets:
// what they draw from their models, the few things a user does on them, and
// renders into <build>/renders/ for people to look at.
#include "App/Screens/SettingsScreens.h"
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMPillPicker.h"
#include "DesignSystem/Skeleton/ScreenTimeSkeletonView.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/StreakTabModel.h"
#include "ViewModels/SettingsWindow/AboutTabModel.h"
#include "ViewModels/SettingsWindow/DevicesTabModel.h"
#include "ViewModels/SettingsWindow/ScreenTimeTabModel.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "ViewModels/SettingsWindow/SidebarContent.h"
#include "Views/BlockModal/BlockIllustration.h"
#include "Views/SettingsTabs/StreakTab.h"
#include "Views/SettingsWindow/AboutTab.h"
#include "Views/SettingsWindow/DeviceRow.h"
#include "Views/SettingsWindow/DevicesTab.h"
#include "Views/SettingsWindow/ScreenTimeChart.h"
#include "Views/SettingsWindow/ScreenTimeTab.h"
#include "Views/SettingsWindow/SettingsPages.h"

#include "Views/LayoutFit.h"
#include "Views/SettingsWindow/ShellWorld.h"
#include "support/AppStateAccess.h"
#include "support/Eventually.h"
#include "support/FolderFixture.h"
#include "support/RendersFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// The manager is a function-local static, so the Turkish table is loaded on the first call and
// shared by every later lookup in the run.
const LocalizationManager &turkish()
{
    static const LocalizationManager tr(ResourceBundle::module().resourcePath(u"i18n"_s), u"tr"_s, QLocale::c());
    return tr;
}

TextLookup inTurkish()
{
    // The lambda captures nothing; each key goes through the one shared Turkish manager.
    return [](const QString &key) { return turkish().t(key); };
}

// Shows a tab on the main window's background and writes what it draws.
QImage render(QWidget *tab, const char *name, QSize size = QSize(760, 720))
{
    // The host lives only for this call, so the tab is added to it for the grab and taken out
    // again before it is destroyed.
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    // Painting the host's window colour makes the saved image show the tab on the main window's
    // background instead of the default palette.
    palette.setColor(QPalette::Window, Color::qmBgPrimary());
    host.setPalette(palette);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab);
    host.resize(size);
    host.show();
    // Runs pending layout and paint events so the fit check and the grab see the tab at its final
    // size.
    QCoreApplication::processEvents();
    test::expectEverythingFits(&host, QLatin1String(name));
    const QImage image = host.grab().toImage();
    const QString file = test::rendersFolder() + u'/' + QLatin1String(name) + u".png"_s;
    // EXPECT rather than ASSERT: a failed write reports the path but still returns the image and
    // detaches the tab.
    EXPECT_TRUE(image.save(file)) << file.toStdString();
    layout->removeWidget(tab);
    // Without this the host's destructor would delete the tab as its child, and each caller's own
    // delete would then free it a second time.
    tab->setParent(nullptr);
    return image;
}

// The longest streak defaults to zero, for cases that only care about the current one.
Streak streakOf(qint64 current, qint64 longest = 0)
{
    Streak s;
    s.currentStreakDays = current;
    s.longestStreakDays = longest;
    return s;
}

QMDevice device(const QString &id, const QString &name, const QString &platform, bool active)
{
    QMDevice d;
    d.id = id;
    d.deviceName = name;
    d.platform = platform;
    d.isActive = active;
    return d;
}

// A month's report: thirty days, the busiest early in the month, the last
// day with categories and a dozen applications.
ScreenTimeReport monthReport()
{
    ScreenTimeReport report;
    report.period = u"month"_s;
    for (int i = 0; i < 30; ++i) {
        DailyScreenTime day;
        day.deviceId = u"desk"_s;
        day.date = QDate(2025, 3, 1).addDays(i).toString(Qt::ISODate);
        // Day 3 is 520 minutes, above every other day: the others stay between 90 and 329 because
        // the remainder is below 240 (day 1 is 90 + 37 = 127, day 7 is 90 + 259 % 240 = 109).
        day.totalMinutes = i == 3 ? 520 : 90 + (i * 37) % 240;
        report.days << day;
        report.totalMinutes += day.totalMinutes;
    }
    // Integer division, so any remainder of the total is dropped.
    report.avgDailyMinutes = report.totalMinutes / 30;
    report.totalPickups = 412;
    // A reference, so the changes below land in the report's thirtieth day rather than in a copy.
    DailyScreenTime &last = report.days.last();
    last.totalMinutes = 300;
    // Seven categories, matching the seven category rows the tab test expects.
    last.categoryTotals
        = QMap<QString, qint64>{{u"social_media"_s, 95}, {u"streaming"_s, 80}, {u"gaming"_s, 45}, {u"news"_s, 20},
                                {u"shopping"_s, 12},     {u"late work"_s, 30}, {u"gambling"_s, 3}};
    QList<AppUsageEntry> apps;
    // The markup in one name checks that application names are drawn as plain text.
    const char *names[] = {"Firefox",     "Code", "<b>Terminal</b>", "Slack",    "Spotify", "Files",
                           "Thunderbird", "GIMP", "Steam",           "Calendar", "Notes",   "Clock"};
    for (int i = 0; i < 12; ++i) {
        AppUsageEntry e;
        e.identifier = u"org.example.app%1"_s.arg(i);
        // Index 5 is left without a name, so that entry carries only its identifier.
        if (i != 5)
            e.name = QString::fromUtf8(names[i]);
        // Minutes fall by six per entry, from 80 for the first to 14 for the twelfth, so the list
        // is already ordered busiest first.
        e.minutes = 80 - i * 6;
        apps << e;
    }
    last.appUsage = apps;
    return report;
}

// A request's outcome as a task: the report, or a failure when there is none.
QCoro::Task<ScreenTimeReport> reportOrFailure(std::optional<ScreenTimeReport> answer)
{
    // Thrown inside the coroutine, so the failure reaches whoever awaits the task; its text is
    // what the error label is checked to end with.
    if (!answer)
        throw std::runtime_error("Report store offline");
    co_return *answer;
}

// A report request that answers at once from a queue of outcomes, and
// remembers the periods asked for. The loader only picks the answer; the
// task it returns holds its own copy, not this object.
struct FakeReports
{
    // Answers are taken front first; an empty queue also makes the request fail.
    QList<std::optional<ScreenTimeReport>> answers; // none: the request fails
    QStringList asked;

    ScreenTimeTabModel::Loader loader()
    {
        // Captures this, so the FakeReports must outlive every use of the loader; each test
        // declares it before the model.
        return [this](QString period) {
            // Periods are recorded in call order, which the tab test compares against week, month,
            // month.
            asked << period;
            std::optional<ScreenTimeReport> answer
                = answers.isEmpty() ? std::optional<ScreenTimeReport>() : answers.takeFirst();
            // The answer is moved into the coroutine's parameter, which is why the task does not
            // depend on this object.
            return reportOrFailure(std::move(answer));
        };
    }
};

} // namespace

TEST(StreakTab, AMissingOrBrokenPictureGivesOnlyItsOwnRowTheSymbol)
{
    test::FolderFixture folder;
    // The fixture lays out a bundle folder with an empty English table beside the illustrations.
    folder.write(u"Quillmoor_Quillmoor/Resources/i18n/en.json"_s, "{}");
    const QByteArray picture = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                               R"(<rect width="10" height="10" fill="#4ADE80"/></svg>)";
    for (const auto &m : StreakTabContent::milestones()) {
        const QString name = QLatin1String(m.illustration);
        // One milestone's picture is written broken and one is not written at all; every other
        // milestone gets the small green square.
        if (name == u"ill-streak-star"_s)
            folder.write(u"Quillmoor_Quillmoor/Resources/illustrations/"_s + name + u".svg"_s, "<svg not closed");
        else if (name != u"ill-streak-diamond"_s)
            folder.write(u"Quillmoor_Quillmoor/Resources/illustrations/"_s + name + u".svg"_s, picture);
    }
    const auto bundle = ResourceBundle::find({folder.root()});
    ASSERT_TRUE(bundle);
    // The callback ignores its third argument and loads from the fixture bundle at the requested
    // pixel size.
    const StreakTab::Pictures pictures = [&bundle](const QString &name, const QSize &pixels, qreal) {
        return BlockIllustration::load(*bundle, name, pixels);
    };

    test::ShellWorld world;
    // A current streak of 100 with a longest of 120.
    test::AppStateAccess::setStreak(world.state(), streakOf(100, 120));
    StreakTabModel model({world.state(), world.context().services.clock, TextLookup::keys()});
    StreakTab tab(model, pictures);
    const QList<QWidget *> rows = tab.findChildren<QWidget *>(u"milestoneRow"_s);
    ASSERT_EQ(rows.size(), 7);
    QString shown;
    QString reached;
    for (QWidget *row : rows) {
        shown += row->property("showsPicture").toBool() ? u'P' : u'S';
        reached += row->property("reached").toBool() ? u'R' : u'.';
    }
    // P means the row drew its picture and S the fallback symbol; only the fifth and sixth rows
    // fall back, and every other row keeps its picture.
    EXPECT_EQ(shown, u"PPPPSSP"_s);
    // With a current streak of 100, the first five milestones count as reached and the last two do
    // not.
    EXPECT_EQ(reached, u"RRRRR.."_s);

    // Every shipped picture decodes.
    for (const auto &m : StreakTabContent::milestones())
        EXPECT_FALSE(BlockIllustration::load(QLatin1String(m.illustration), QSize(96, 96)).isNull()) << m.illustration;
}

TEST(StreakTab, RedrawsWhenTheStoreHasANewStreak)
{
    test::ShellWorld world;
    // No streak is set first, so the count starts at the store's default of 0.
    StreakTabModel model({world.state(), world.context().services.clock, TextLookup::keys()});
    StreakTab tab(model);
    auto count = [&tab] { return tab.findChild<QLabel *>(u"streakCount"_s)->text(); };
    EXPECT_EQ(count(), u"0"_s);
    test::AppStateAccess::setStreak(world.state(), streakOf(42));
    // The store change reaches the label asynchronously, so the check polls for up to two seconds.
    QM_EXPECT_EVENTUALLY(count() == u"42"_s, 2000);
}

TEST(StreakTabRenders, ANewStreakAMonthLongOneAndTurkish)
{
    test::ShellWorld world;
    // A fixed clock keeps the rendered dates the same on every run.
    ManualClock thursday(QDateTime(QDate(2025, 3, 6), QTime(12, 0)));
    const struct
    {
        const char *name;
        Streak streak;
        TextLookup text;
    } cases[] = {
        {"streak_0", streakOf(0), TextLookup::translated()},
        {"streak_45",
         [] {
             // A 45-day streak with a longer best of 61 and a known start date.
             Streak s = streakOf(45, 61);
             s.streakStartDate = u"2025-01-21"_s;
             return s;
         }(),
         TextLookup::translated()},
        {"streak_tr", streakOf(400, 400), inTurkish()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::AppStateAccess::setStreak(world.state(), c.streak);
        StreakTabModel model({world.state(), thursday, c.text});
        // Made on the heap because render reparents the tab into its host and hands it back; the
        // per-case model outlives it.
        auto *tab = new StreakTab(model);
        render(tab, c.name, QSize(760, 1040));
        delete tab;
    }
}

TEST(DevicesTab, DrawsNamesAsTheyAreAndTheBadgeOnThisComputerOnly)
{
    test::ShellWorld world;
    // Three devices are active, and the empty platform on the last checks a row with no platform.
    test::AppStateAccess::setDevices(
        world.state(),
        {device(u"p"_s, u"Ada's phone"_s, u"ios"_s, false), device(u"d"_s, u"<b>Desk</b> &amp;"_s, u"macos"_s, true),
         device(u"l"_s, u"Laptop"_s, u"macos"_s, true), device(u"w"_s, u"Work PC"_s, u"windows"_s, true),
         device(u"x"_s, u"Kiosk"_s, QString(), false)});
    // Only "d" is this computer, though "l" is also an active macOS device.
    test::AppStateAccess::setCurrentDeviceId(world.state(), u"d"_s);
    DevicesTabModel model({world.state(), TextLookup::translated()});
    auto *tab = new DevicesTab(model);
    const QList<DeviceRow *> rows = tab->findChildren<DeviceRow *>();
    ASSERT_EQ(rows.size(), 5);
    QStringList ids;
    for (DeviceRow *row : rows)
        ids << row->row().id;
    // Rows keep the store's order.
    EXPECT_EQ(ids, (QStringList{"p", "d", "l", "w", "x"}));
    auto *name = rows[1]->findChild<QLabel *>(u"deviceName"_s);
    // Plain text, so the tags and the entity are shown exactly as typed.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), u"<b>Desk</b> &amp;"_s);
    EXPECT_NE(rows[1]->findChild<QWidget *>(u"deviceBadge"_s), nullptr);
    // The badge follows the current device id, not the active flag.
    EXPECT_EQ(rows[2]->findChild<QWidget *>(u"deviceBadge"_s), nullptr);
    render(tab, "devices_list");
    delete tab;

    // The list going empty draws the empty state in its place.
    test::AppStateAccess::setDevices(world.state(), {});
    // A fresh tab on the same model reads the now empty list.
    tab = new DevicesTab(model);
    EXPECT_TRUE(tab->findChildren<DeviceRow *>().isEmpty());
    ASSERT_NE(tab->findChild<QLabel *>(u"devicesEmpty"_s), nullptr);
    render(tab, "devices_empty", QSize(760, 400));
    delete tab;
}

TEST(ScreenTimeTab, ShowsTheReportChangesPeriodAndRetriesAFailure)
{
    FakeReports reports;
    // Three outcomes, in order: the first week, a failing month, and the month again for the
    // retry.
    reports.answers = {monthReport(), std::nullopt, monthReport()};
    ScreenTimeTabModel model({reports.loader(), TextLookup::translated()});
    ScreenTimeTab tab(model);
    tab.resize(1000, 800);
    tab.show();
    // The model starts its first request on its own; the wait lets it finish.
    QM_ASSERT_EVENTUALLY(!model.isLoading(), 2000);
    // Gives the tab a turn to rebuild from the finished model before its children are searched.
    QCoreApplication::processEvents();

    auto *chart = tab.findChild<ScreenTimeChart *>();
    ASSERT_NE(chart, nullptr);
    // Seven bars for the last week of the thirty days: days 23 to 29, the busiest being the last
    // day's 300 minutes, well under day 3's 520.
    ASSERT_EQ(chart->bars().size(), 7);
    // The bars stand on one line, and no bar of the last week reaches the
    // month's busiest day.
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(chart->barRect(i).bottom(), chart->barRect(0).bottom());
        EXPECT_LT(chart->barRect(i).height(), ScreenTimeTabContent::kTallestBar);
    }
    EXPECT_EQ(tab.findChildren<QWidget *>(u"categoryRow"_s).size(), 7);
    const QList<QWidget *> apps = tab.findChildren<QWidget *>(u"appRow"_s);
    // Ten rows from twelve entries; the third, at 68 minutes, is the one named with markup.
    ASSERT_EQ(apps.size(), 10);
    auto *terminal = apps[2]->findChild<QLabel *>(u"rowLabel"_s);
    EXPECT_EQ(terminal->textFormat(), Qt::PlainText);
    EXPECT_EQ(terminal->text(), u"<b>Terminal</b>"_s);

    // The second pill loads the month; its failure offers a retry.
    QMPillPicker *picker = tab.periodPicker();
    const QList<QAbstractButton *> pills = picker->findChildren<QAbstractButton *>();
    ASSERT_EQ(pills.size(), 2);
    // The second pill asks for the month, which the queue answers with a failure.
    QTest::mouseClick(pills[1], Qt::LeftButton);
    QM_ASSERT_EVENTUALLY(!model.isLoading(), 2000);
    EXPECT_EQ(reports.asked, (QStringList{"week", "month"}));
    auto *retry = tab.findChild<QAbstractButton *>(u"screenTimeRetry"_s);
    // The retry button is looked up again inside the condition, because it may only appear once
    // the failure has been drawn.
    QM_ASSERT_EVENTUALLY((retry = tab.findChild<QAbstractButton *>(u"screenTimeRetry"_s)) && retry->isVisible(), 2000);
    auto *error = tab.findChild<QLabel *>(u"screenTimeErrorText"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().endsWith(u"Report store offline"_s));
    // The retry asks for the month again and gets the third answer.
    QTest::mouseClick(retry, Qt::LeftButton);
    QM_ASSERT_EVENTUALLY(model.report().has_value(), 2000);
    EXPECT_EQ(reports.asked, (QStringList{"week", "month", "month"}));
}

// A column is a day of the week however many days the report holds: a first
// day's bar is a day wide, not the whole chart.
TEST(ScreenTimeChart, EachDayTakesADaysShareOfTheWeek)
{
    constexpr int kWidth = 700;
    // Six gaps separate the seven columns, and the rest of the width is split evenly among the
    // days.
    const qreal day = (kWidth - 6.0 * ScreenTimeChart::kColumnSpacing) / ScreenTimeTabContent::kChartDays;
    for (const int days : {1, 3, 7}) {
        SCOPED_TRACE(days);
        QList<ScreenTimeTabContent::Bar> bars;
        for (int i = 0; i < days; ++i)
            bars.append({QString::number(i), u"15m"_s, QString::number(i + 1), 40});
        ScreenTimeChart chart(bars);
        chart.resize(kWidth, ScreenTimeChart::kHeight);
        for (int i = 0; i < days; ++i) {
            EXPECT_DOUBLE_EQ(chart.barRect(i).width(), day) << i;
            // Columns start at the left edge, so a one-day report puts its single bar at x = 0
            // with one day's width.
            EXPECT_DOUBLE_EQ(chart.barRect(i).left(), i * (day + ScreenTimeChart::kColumnSpacing)) << i;
        }
    }
}

TEST(ScreenTimeTabRenders, AReportNoDaysTheErrorAndTurkish)
{
    ScreenTimeReport noDays;
    // A report with a period but no days.
    noDays.period = u"week"_s;
    // A first day: a quarter of an hour so far.
    ScreenTimeReport firstDay = noDays;
    firstDay.days = {DailyScreenTime{.deviceId = u"desk"_s, .date = u"2025-03-01"_s, .totalMinutes = 17}};
    // Total and average are both 17 minutes, since one day is the whole report.
    firstDay.totalMinutes = firstDay.avgDailyMinutes = 17;
    const struct
    {
        const char *name;
        std::optional<ScreenTimeReport> answer;
        TextLookup text;
    } cases[] = {
        {"screen_time_report", monthReport(), TextLookup::translated()},
        {"screen_time_empty", noDays, TextLookup::translated()},
        {"screen_time_error", std::nullopt, TextLookup::translated()},
        {"screen_time_report_tr", monthReport(), inTurkish()},
        {"screen_time_first_day", firstDay, TextLookup::translated()},
        {"screen_time_first_day_tr", firstDay, inTurkish()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeReports reports;
        // One outcome per case; the empty optional draws the error state.
        reports.answers = {c.answer};
        ScreenTimeTabModel model({reports.loader(), c.text});
        // The model loads without a tab, and the tab is only built once the answer is in, so the
        // render shows the finished state.
        QM_ASSERT_EVENTUALLY(!model.isLoading(), 2000);
        auto *tab = new ScreenTimeTab(model);
        render(tab, c.name, QSize(1000, 1100));
        delete tab;
    }
}

TEST(AboutTab, OpensTheSiteAndClosesUpWithoutAnIcon)
{
    test::FakeDesktopActions desktop;
    // The fake records each URL it is asked to open instead of opening it.
    AboutTabModel model({desktop, u"https://quillmoor.example"_s, TextLookup::translated()});
    // The real application icon from the module bundle; the test stops if there is none.
    const QImage icon = SidebarContent::headerFor(ResourceBundle::module()).icon;
    ASSERT_FALSE(icon.isNull());
    const struct
    {
        const char *name;
        QImage icon;
        const char *first;
    } cases[] = {
        {"about", icon, "aboutIcon"},
        {"about_no_icon", QImage(), "aboutName"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *tab = new AboutTab(model, c.icon);
        auto *column = qobject_cast<QVBoxLayout *>(tab->layout());
        ASSERT_NE(column, nullptr);
        // After the top stretch.
        ASSERT_NE(column->itemAt(1)->widget(), nullptr);
        // With an icon the column opens on the icon; without one, on the name.
        EXPECT_EQ(column->itemAt(1)->widget()->objectName(), QLatin1String(c.first));
        EXPECT_TRUE(tab->findChild<QLabel *>(u"aboutVersion"_s)->text().endsWith(u" 1.0.0"_s));
        render(tab, c.name, QSize(700, 500));
        delete tab;
    }

    AboutTab tab(model, icon);
    // Shown so the mouse click below is delivered to the button.
    tab.show();
    auto *link = tab.findChild<QPushButton *>(u"aboutLink"_s);
    ASSERT_NE(link, nullptr);
    // The button shows the site without its scheme.
    EXPECT_EQ(link->text(), u"quillmoor.example"_s);
    QTest::mouseClick(link, Qt::LeftButton);
    // One click opens the full address exactly once.
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0], QUrl(u"https://quillmoor.example"_s));
}

TEST(ProgressTabs, TheirTagsMakeThem)
{
    test::ShellWorld world;
    // The standard pages built from the shell world's context.
    const SettingsPages pages = standardSettingsPages(world.context());
    const struct
    {
        SettingsTab::Tag tag;
        const char *objectName;
    } cases[] = {
        {SettingsTab::Tag::Streak, "streakTab"},
        {SettingsTab::Tag::ScreenTime, "screenTimeTab"},
        {SettingsTab::Tag::Devices, "devicesTab"},
        {SettingsTab::Tag::About, "aboutTab"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.objectName);
        // Each tag, as an int, makes a new widget that the caller owns and deletes.
        QWidget *tab = pages.make(int(c.tag));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->objectName(), QLatin1String(c.objectName));
        delete tab;
    }
}

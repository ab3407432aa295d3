// Every tab of the main window as the shell builds it, at the window's
// smallest and its default size, in English and in Turkish: each is checked
// to show its texts whole and drawn into <build>/renders/ for people to look
// at. The store holds what the tabs read from it, and the development
// backend what the tabs load, so that each tab shows its content.

#include "App/Screens/SettingsScreens.h"
#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Skeleton/SkeletonCircle.h"
#include "DesignSystem/Skeleton/SkeletonDivider.h"
#include "DesignSystem/Skeleton/SkeletonRect.h"
#include "ViewModels/MenuBarPopover/MenuBarPopoverContent.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "Views/GuardianDashboardView/GuardianCardSections.h"
#include "Views/GuardianDashboardView/GuardianDashboardView.h"
#include "Views/GuardianDashboardView/GuardianUserCard.h"
#include "Views/SettingsTabs/DashboardTab.h"
#include "Views/SettingsWindow/SettingsSidebar.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include "Services/BackendTestEnv.h"
#include "ShellWorld.h"
#include "Views/LayoutFit.h"
#include "Views/TabRender.h"
#include "support/AppStateAccess.h"
#include "support/Eventually.h"
#include "support/RendersFolder.h"
#include "support/SampleRules.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMe = u"u1"_s;
const QString kMyName = u"Alexandra Montgomery-Whitfield"_s;
const QString kMyAddress = u"alexandra.montgomery@example.com"_s;

// What the tabs read from the store: the user, the day's budget past its
// limit, a streak, rules with a custom one, devices, tasks and schedules.
void fill(AppState &state)
{
    QMUser user;
    user.id = kMe;
    user.email = kMyAddress;
    user.displayName = kMyName;
    state.setCurrentUser(user);
    state.markBlockingActive();

    ScreenTimeBudget budget;
    budget.dailyLimitMinutes = 120;
    budget.usedMinutesToday = 135;
    test::AppStateAccess::setBudget(state, budget);
    Streak streak;
    streak.currentStreakDays = 12;
    streak.longestStreakDays = 31;
    streak.streakStartDate = u"2025-02-22"_s;
    test::AppStateAccess::setStreak(state, streak);

    state.setBlockRules(test::sampleRules({"social_media", "gaming", "custom", "news", "streaming", "shopping"}, 4,
                                          u"Evening games and videos"_s,
                                          {u"example.com"_s, u"games.example"_s, u"videos.example.org"_s}));

    QList<QMDevice> devices;
    const char *const names[] = {"Alexandra's desktop computer", "Phone", "Work laptop"};
    const char *const platforms[] = {"macos", "ios", "windows"};
    for (int i = 0; i < 3; ++i) {
        QMDevice d;
        d.id = u"d%1"_s.arg(i);
        d.deviceName = QString::fromLatin1(names[i]);
        d.platform = QString::fromLatin1(platforms[i]);
        d.isActive = i != 1;
        devices << d;
    }
    test::AppStateAccess::setDevices(state, devices);
    test::AppStateAccess::setCurrentDeviceId(state, u"d0"_s);

    QList<QMTask> tasks;
    const char *const titles[] = {"Finish the chapter on rivers and their deltas, with the exercises at its end",
                                  "Tidy the desk", "Practise the piano"};
    for (int i = 0; i < 3; ++i) {
        QMTask t;
        t.id = u"t%1"_s.arg(i);
        t.title = QString::fromLatin1(titles[i]);
        t.status = u"pending"_s;
        t.rewardMinutes = 15 * (i + 1);
        tasks << t;
    }
    test::AppStateAccess::setTasks(state, tasks);

    QList<BlockSchedule> schedules;
    for (int i = 0; i < 3; ++i) {
        BlockSchedule s;
        s.id = u"s%1"_s.arg(i);
        s.name = i == 0 ? u"Always on"_s : u"School hours on weekdays %1"_s.arg(i);
        s.scheduleType = i == 0 ? u"always"_s : u"recurring"_s;
        if (i > 0) {
            s.days = QStringList{u"mon"_s, u"tue"_s, u"wed"_s, u"thu"_s, u"fri"_s};
            s.startTime = u"08:30"_s;
            s.endTime = u"15:45"_s;
        }
        s.enabled = i != 2;
        schedules << s;
    }
    state.setSchedules(schedules);
}

SharingConnection connection(const dev::DevState &state, const QString &id, const QString &controller,
                             const QString &controlled)
{
    SharingConnection c;
    c.id = id;
    c.controllerUserId = controller;
    c.controlledUserId = controlled;
    c.dailyLimitMinutes = 150;
    c.flexibilityMode = u"flexible"_s;
    c.isActive = true;
    c.createdAt = state.now().addDays(-20);
    return c;
}

// What the tabs load: someone the user looks after and someone who looks
// after them, linked both ways; tasks given to the user and by them; a
// week of screen time with the day's categories and applications.
void fill(dev::DevBackend &backend)
{
    dev::DevState &state = backend.state();
    backend.signIn(QJsonObject{
        {u"id"_s, u"kid"_s}, {u"email"_s, u"deniz@example.com"_s}, {u"displayName"_s, u"Deniz Yıldırım-Karaoğlan"_s}});
    backend.signIn(QJsonObject{{u"id"_s, u"parent"_s},
                               {u"email"_s, u"patricia@example.com"_s},
                               {u"displayName"_s, u"Patricia Okonkwo-Lindqvist"_s}});
    state.connections << connection(state, u"c1"_s, kMe, u"kid"_s) << connection(state, u"c2"_s, u"parent"_s, kMe);
    state.markActive(u"kid"_s);
    state.markActive(kMe);

    const struct
    {
        const char *title;
        const char *assigner;
        const char *assignee;
        qint64 reward;
    } tasks[] = {
        {"Finish the chapter on rivers and their deltas, with the exercises at its end", "parent", "u1", 30},
        {"Tidy the desk", "parent", "u1", 15},
        {"Practise the piano for half an hour", "u1", "kid", 20},
    };
    for (const auto &t : tasks) {
        CreateTaskBody body;
        body.title = QString::fromLatin1(t.title);
        body.rewardMinutes = t.reward;
        body.repeatType = u"once"_s;
        state.addTask(body, QString::fromLatin1(t.assigner), QString::fromLatin1(t.assignee));
    }

    for (int i = 0; i < 7; ++i) {
        DailyScreenTime day;
        day.userId = kMe;
        day.deviceId = u"d0"_s;
        day.date = state.today().addDays(-i).toString(Qt::ISODate);
        day.totalMinutes = 95 + (i * 53) % 260;
        day.pickupCount = 40 + i;
        if (i == 0) {
            day.categoryTotals = QMap<QString, qint64>{{u"social_media"_s, 95}, {u"streaming"_s, 80}, {u"gaming"_s, 45},
                                                       {u"news"_s, 20},         {u"shopping"_s, 12},  {u"adult"_s, 8},
                                                       {u"gambling"_s, 5}};
            QList<AppUsageEntry> apps;
            const char *const names[]
                = {"Firefox Developer Edition", "Visual Studio Code", "Terminal", "Slack", "Spotify"};
            for (int a = 0; a < 5; ++a) {
                AppUsageEntry e;
                e.identifier = u"org.example.app%1"_s.arg(a);
                e.name = QString::fromLatin1(names[a]);
                e.minutes = 80 - a * 12;
                apps << e;
            }
            day.appUsage = apps;
        }
        state.screenTimeDays << day;
    }
}

// A short plain name for each tab's pictures.
const char *fileNameOf(SettingsTab::Tag tag)
{
    switch (tag) {
    case SettingsTab::Tag::Dashboard:
        return "dashboard";
    case SettingsTab::Tag::Streak:
        return "streak";
    case SettingsTab::Tag::ScreenTime:
        return "screen_time";
    case SettingsTab::Tag::Protection:
        return "protection";
    case SettingsTab::Tag::Schedule:
        return "schedule";
    case SettingsTab::Tag::Guardian:
        return "guardian";
    case SettingsTab::Tag::Tasks:
        return "tasks";
    case SettingsTab::Tag::Groups:
        return "groups";
    case SettingsTab::Tag::Devices:
        return "devices";
    case SettingsTab::Tag::Notifications:
        return "notifications";
    case SettingsTab::Tag::Account:
        return "account";
    case SettingsTab::Tag::About:
        return "about";
    }
    return "tab";
}

// Nothing on the window stands in for what is being loaded any more, and
// what came in its place is laid out: a section added to a page is shown
// and measured an event or two after it is made.
bool settled(const QWidget &window)
{
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        // Added to a shown parent, a widget is shown by a queued call.
        if (w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->parentWidget()
            && w->parentWidget()->isVisible())
            return false;
        if (!w->isVisibleTo(&window))
            continue;
        if (qobject_cast<const SkeletonRect *>(w) || qobject_cast<const SkeletonCircle *>(w)
            || qobject_cast<const SkeletonDivider *>(w))
            return false;
        if (auto *area = qobject_cast<const QScrollArea *>(w);
            area && area->widget() && area->widget()->height() < area->widget()->minimumSizeHint().height())
            return false;
    }
    return true;
}

// Checks that everything in the window fits, then writes its render.
void saveFittingRender(SettingsWindow &window, const QString &name)
{
    test::expectEverythingFits(&window, name);
    const QString file = test::rendersFolder() + u'/' + name + u".png"_s;
    ASSERT_TRUE(window.grab().save(file)) << file.toStdString();
}

// The guardian tab with its guarded person's card expanded, scrolled to the
// card's last sections (the mode's pair of cards): every section's texts
// whole in the tab's width.
void expectTheExpandedCardFits(SettingsWindow &window, const QString &name)
{
    SCOPED_TRACE(name.toStdString());
    GuardianUserCard *card = window.findChild<GuardianUserCard *>();
    ASSERT_NE(card, nullptr);
    if (!card->expandedContent()->isVisible())
        QTest::mouseClick(card->header(), Qt::LeftButton);
    QM_ASSERT_EVENTUALLY(card->sections() && card->sections()->isVisible() && settled(window), 20000);
    const QList<QAbstractButton *> modes = card->sections()->modeButtons();
    ASSERT_FALSE(modes.isEmpty());
    if (auto *area = window.findChild<GuardianDashboardView *>())
        area->ensureWidgetVisible(modes.last(), 0, 24);
    QCoreApplication::processEvents();
    saveFittingRender(window, name);
}

class MainWindowRenders : public test::BackendTest
{
protected:
    // The client's options pointed at this test's backend.
    test::ShellWorld::Backend toBackend()
    {
        return [this](APIService::Options &o) {
            const APIService::Options here = options();
            o.addressSources = here.addressSources;
            o.pins = here.pins;
            o.extraCaCertificates = here.extraCaCertificates;
        };
    }

    // Signs in, fills the backend, and for each language makes a filled
    // world (readied further by `prepare`) and its main window at `first`;
    // then calls `render` at both window sizes.
    void inEveryLanguageAndSize(SettingsTab::Tag first, const std::function<void(test::ShellWorld &)> &prepare,
                                const std::function<void(SettingsWindow &, const char *language, QSize)> &render)
    {
        const dev::DevBackend::Tokens mine
            = backend.signIn(QJsonObject{{u"id"_s, kMe}, {u"email"_s, kMyAddress}, {u"displayName"_s, kMyName}});
        fill(backend);
        const struct
        {
            const char *name;
            TextLookup text;
        } languages[] = {
            {"en", TextLookup::translated()},
            {"tr", test::turkishTexts()},
        };
        const QSize sizes[] = {{SettingsWindow::kMinimumWidth, SettingsWindow::kMinimumHeight}, {900, 640}};
        for (const auto &language : languages) {
            test::ShellWorld world(language.text, toBackend());
            world.context().services.api.setTokens(mine.accessToken, mine.refreshToken);
            fill(world.state());
            prepare(world);
            const std::unique_ptr<SettingsWindow> window(makeSettingsWindow(world.context(), first));
            for (const QSize size : sizes) {
                window->resize(size);
                window->show();
                ASSERT_EQ(window->size(), size);
                render(*window, language.name, size);
            }
        }
    }
};

} // namespace

TEST_F(MainWindowRenders, EveryTabAtBothSizesInBothLanguages)
{
    inEveryLanguageAndSize(
        SettingsTab::Tag::Dashboard, [](test::ShellWorld &) {},
        [](SettingsWindow &window, const char *language, QSize size) {
            for (const SettingsTab &tab : SettingsTab::all()) {
                const QString name
                    = u"main_window_%1_%2_%3"_s.arg(QLatin1String(fileNameOf(tab.tag)), QLatin1String(language))
                          .arg(size.width());
                SCOPED_TRACE(name.toStdString());
                QAbstractButton *row = window.sidebar()->row(int(tab.tag));
                window.sidebar()->sectionList()->ensureWidgetVisible(row);
                QTest::mouseClick(row, Qt::LeftButton);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_EQ(window.selectedTab(), int(tab.tag));
                QM_ASSERT_EVENTUALLY(settled(window), 20000);
                saveFittingRender(window, name);
                if (tab.tag == SettingsTab::Tag::Guardian)
                    expectTheExpandedCardFits(
                        window, u"main_window_guardian_card_%1_%2"_s.arg(QLatin1String(language)).arg(size.width()));
            }
        });
}

// Each way the hosts section cannot be put in place: the administrator's
// password not given, no prompt shown, the file not writable.
const struct HostsMiss
{
    const char *name;
    void (*miss)(test::FakeHostsRunner &);
    HostsProblem problem;
} kHostsMisses[] = {
    {"refused", [](test::FakeHostsRunner &runner) { runner.refusing = true; }, HostsProblem::passwordNotGiven},
    {"no_prompt", [](test::FakeHostsRunner &runner) { runner.noPrompt = true; }, HostsProblem::promptNotShown},
    {"not_written", [](test::FakeHostsRunner &runner) { runner.failing = true; }, HostsProblem::writeFailed},
};

// The protection tab while the hosts section cannot be put in place: its
// line says websites are not blocked here, and why.
TEST_F(MainWindowRenders, TheProtectionTabSaysWhenWebsitesAreNotBlocked)
{
    for (const HostsMiss &c : kHostsMisses) {
        SCOPED_TRACE(c.name);
        inEveryLanguageAndSize(
            SettingsTab::Tag::Protection,
            [&c](test::ShellWorld &world) {
                c.miss(world.hostsRunner());
                world.context().services.hosts.applyBlocks({u"news.example"_s});
                ASSERT_EQ(world.context().services.hosts.problem(), c.problem);
            },
            [&c](SettingsWindow &window, const char *language, QSize size) {
                const QString name
                    = u"main_window_protection_websites_%1_%2_%3"_s.arg(QLatin1String(c.name), QLatin1String(language))
                          .arg(size.width());
                SCOPED_TRACE(name.toStdString());
                QM_ASSERT_EVENTUALLY(settled(window), 20000);
                auto *line = window.findChild<QLabel *>(u"websites"_s);
                ASSERT_NE(line, nullptr);
                EXPECT_TRUE(line->isVisibleTo(&window));
                saveFittingRender(window, name);
            });
    }
}

// The dashboard while the hosts section cannot be put in place: its banner
// says websites are not blocked here, and why, in the popover's words with
// the warning dot, whole at the window's smallest and default sizes.
TEST_F(MainWindowRenders, TheDashboardSaysWhenWebsitesAreNotBlocked)
{
    for (const HostsMiss &c : kHostsMisses) {
        SCOPED_TRACE(c.name);
        inEveryLanguageAndSize(
            SettingsTab::Tag::Dashboard,
            [&c](test::ShellWorld &world) {
                c.miss(world.hostsRunner());
                world.context().services.hosts.applyBlocks({u"news.example"_s});
                ASSERT_EQ(world.context().services.hosts.problem(), c.problem);
            },
            [&c](SettingsWindow &window, const char *language, QSize size) {
                const QString name
                    = u"main_window_dashboard_websites_%1_%2_%3"_s.arg(QLatin1String(c.name), QLatin1String(language))
                          .arg(size.width());
                SCOPED_TRACE(name.toStdString());
                QM_ASSERT_EVENTUALLY(settled(window), 20000);
                auto *tab = window.findChild<DashboardTab *>();
                ASSERT_NE(tab, nullptr);
                const std::optional<QString> said
                    = MenuBarPopoverContent::make({.isAuthenticated = true, .websitesProblem = c.problem},
                                                  std::string_view(language) == "tr" ? test::turkishTexts()
                                                                                     : TextLookup::translated())
                          .dashboard->websitesBanner;
                ASSERT_TRUE(said);
                EXPECT_EQ(tab->bannerText()->text(), *said);
                EXPECT_EQ(tab->bannerDot(), Color::qmWarning());
                EXPECT_EQ(tab->bannerText()->palette().color(QPalette::WindowText), Color::qmWarning());
                saveFittingRender(window, name);
            });
    }
}

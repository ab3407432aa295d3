// Draws the dashboard into <build>/renders/ for people to look at: empty, and
// full with the budget over its limit (the bar in its warning colours).

#include "Views/SettingsTabs/DashboardTab.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Components/QMProgressBar.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/DashboardModel.h"
#include "Views/LayoutFit.h"
#include "Views/SettingsTabs/DashboardTaskRow.h"
#include "Views/SettingsTabs/RuleList.h"
#include "Views/SettingsTabs/RuleRow.h"
#include "Views/SettingsTabs/ScheduleRow.h"
#include "support/AppStateAccess.h"
#include "support/RendersFolder.h"
#include "support/SampleRules.h"
#include "support/StoreFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The Turkish texts, built from the module's i18n resources with the C locale on the first call
// only (a function-local static) and returned by value after that.
TextLookup turkish()
{
    static const TextLookup tr
        = TextLookup::of(LocalizationManager(ResourceBundle::module().resourcePath(u"i18n"_s), u"tr"_s, QLocale::c()));
    return tr;
}

void save(QWidget &widget, const QString &name)
{
    widget.show();
    QCoreApplication::processEvents();
    // The fit is checked on the shown, laid-out widget, before anything is painted.
    expectEverythingFits(&widget, name);
    QPixmap picture(widget.size());
    // A new QPixmap's pixels are undefined, so the background colour goes down first for any part
    // the widget leaves unpainted.
    picture.fill(Color::qmBgPrimary());
    widget.render(&picture, {}, {}, QWidget::DrawChildren);
    const QString file = QDir(rendersFolder()).filePath(name + u".png"_s);
    ASSERT_TRUE(picture.save(file)) << file.toStdString();
}

// Fills the store for the full render: blocking on, a budget over its limit, a streak, seven
// rules, three devices, seven tasks and four schedules.
void fill(AppState &state)
{
    state.markBlockingActive();
    ScreenTimeBudget budget;
    budget.dailyLimitMinutes = 60;
    // 75 of 60 minutes: the banner is expected to read "75m / 60m", and the bar to be full and in
    // its warning colours.
    budget.usedMinutesToday = 75;
    AppStateAccess::setBudget(state, budget);
    Streak streak;
    streak.currentStreakDays = 12;
    AppStateAccess::setStreak(state, streak);

    // The test below expects five rows from these rules, with row 2 titled by the custom name, its
    // markup kept as text.
    state.setBlockRules(
        test::sampleRules({"social_media", "gaming", "custom", "news", "streaming", "shopping", "custom"}, 5,
                          u"Evening <b>games</b>"_s, {u"example.com"_s, u"games.example"_s}));

    QList<QMDevice> devices;
    for (int i = 0; i < 3; ++i)
        devices << QMDevice{.id = QString::number(i), .isActive = i != 1};
    AppStateAccess::setDevices(state, devices);

    QList<QMTask> tasks;
    const char *const titles[] = {"Finish the chapter on rivers and their deltas, with the exercises at its end",
                                  "Tidy the desk", "Practise the piano", "Walk the dog", "Call grandma"};
    for (int i = 0; i < 5; ++i) {
        QMTask t;
        t.id = u"t%1"_s.arg(i);
        t.title = QString::fromUtf8(titles[i]);
        t.status = u"pending"_s;
        // Rewards for i = 0..4 are 15, 0, 45, 60 and 75 minutes, so one task has no reward.
        t.rewardMinutes = i == 1 ? 0 : 15 * (i + 1);
        tasks << t;
    }
    // Two approved tasks next to the five pending ones; the test expects three task rows and the
    // completed line to be shown.
    for (int i = 0; i < 2; ++i) {
        QMTask t;
        t.id = u"a%1"_s.arg(i);
        t.title = u"Done"_s;
        t.status = u"approved"_s;
        tasks << t;
    }
    AppStateAccess::setTasks(state, tasks);

    QList<BlockSchedule> schedules;
    for (int i = 0; i < 4; ++i) {
        BlockSchedule s;
        s.id = u"s%1"_s.arg(i);
        // Schedule 0 is "always", with no days or times; the other three recur Monday and
        // Wednesday, 09:00 to 17:00. The test expects three schedule rows.
        s.name = i == 0 ? u"Always on"_s : u"School hours %1"_s.arg(i);
        s.scheduleType = i == 0 ? u"always"_s : u"recurring"_s;
        if (i > 0) {
            s.days = QStringList{u"mon"_s, u"wed"_s};
            s.startTime = u"09:00"_s;
            s.endTime = u"17:00"_s;
        }
        s.enabled = true;
        schedules << s;
    }
    state.setSchedules(schedules);
}

// The whole column, as tall as it needs to be.
void saveWhole(DashboardTab &tab, const QString &name)
{
    // The tab is laid out at 860 wide before its content's size hint is read. It is then made that
    // tall plus 4, so the whole column goes into the picture.
    tab.resize(860, 640);
    tab.show();
    QCoreApplication::processEvents();
    tab.resize(860, tab.widget()->sizeHint().height() + 4);
    save(tab, name);
}

} // namespace

TEST(DashboardRenders, EmptyAndFull)
{
    // Two passes, English then Turkish (files suffixed _tr), each on a fresh store, so the empty
    // render starts from nothing.
    for (const bool inTurkish : {false, true}) {
        SCOPED_TRACE(inTurkish);
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        StoreFixture store;
        const TextLookup text = inTurkish ? turkish() : TextLookup::translated();
        {
            // In its own scope, so the empty model and tab are gone before fill changes the store.
            DashboardModel model({store.state, store.monitor, {}, {}, text});
            DashboardTab tab(model);
            saveWhole(tab, u"dashboard_empty"_s + suffix);
            EXPECT_TRUE(tab.tasksEmptyState()->isVisible());
            EXPECT_EQ(tab.budgetCard()->isVisible(), false);
            EXPECT_FALSE(tab.ruleList()->isVisible());
        }
        fill(store.state);
        DashboardModel model({store.state, store.monitor, {}, {}, text});
        DashboardTab tab(model);
        saveWhole(tab, u"dashboard_full"_s + suffix);
        EXPECT_EQ(tab.taskRows().size(), 3);
        EXPECT_EQ(tab.scheduleRows().size(), 3);
        EXPECT_EQ(tab.ruleList()->count(), 5);
        EXPECT_EQ(tab.bannerFigure()->text(), u"75m / 60m"_s);
        EXPECT_TRUE(tab.completedLine()->isVisible());
        // Over the limit: the bar full, in its warning colours.
        EXPECT_EQ(QMProgressBar::fillFraction(tab.budgetBar()->value()), 1.0);
        EXPECT_TRUE(tab.budgetBar()->showWarning());
        // Names from outside stay text.
        EXPECT_EQ(tab.ruleList()->row(2)->content().title, u"Evening <b>games</b>"_s);
    }
}

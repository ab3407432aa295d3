/*
 * Drives QuickBlockModel through its commands over a RuleSheetTest world that supplies the
 * monitor, the installed apps and the clock, with Berlin as the user's zone. Each test toggles
 * apps, picks tabs, edits the websites and calls start(). It then checks the finished signal, the
 * monitor's active session and the content. Texts are key-only.
 */
#include "ViewModels/SettingsTabs/QuickBlockModel.h"

#include "RuleSheetWorld.h"

#include <QSignalSpy>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class QuickBlockModelTest : public RuleSheetTest
{
protected:
    std::unique_ptr<QuickBlockModel> makeModel()
    {
        return std::make_unique<QuickBlockModel>(
            QuickBlockModel::Deps{monitor, installed, clock, berlin, TextLookup::keys()});
    }

    QTimeZone berlin{"Europe/Berlin"};
};

TEST_F(QuickBlockModelTest, StartHandsBothTabsChoicesToTheMonitorAndFinishes)
{
    // 22:15:45 in Berlin: 104 minutes to midnight.
    clock.setNow(QDateTime(QDate(2026, 6, 10), QTime(22, 15, 45), berlin));
    auto model = makeModel();
    QSignalSpy finished(model.get(), &QuickBlockModel::finished);
    ASSERT_EQ(model->installedApps().size(), 3);

    // Toggling code twice leaves only firefox chosen. Switching to tab 1 keeps the app, and the
    // two spellings of the domain collapse into one.
    model->toggleApp(u"org.mozilla.firefox"_s);
    model->toggleApp(u"code"_s);
    model->toggleApp(u"code"_s);
    model->chooseTab(1);
    model->setDomainInput(u"News.example\nnews.example\n"_s);
    model->chooseDuration(QuickBlockInput::kEndOfDay);
    model->start();

    ASSERT_EQ(finished.size(), 1);
    ASSERT_TRUE(monitor.activeQuickBlock().has_value());
    const QuickBlockSession &session = *monitor.activeQuickBlock();
    EXPECT_EQ(session.bundleIds, QSet<QString>{u"org.mozilla.firefox"_s});
    EXPECT_EQ(session.domains, QSet<QString>{u"news.example"_s});
    // The end of day is worked out from the clock when start runs, which gives 104 here.
    EXPECT_EQ(session.durationMinutes, 104);
}

TEST_F(QuickBlockModelTest, StartDoesNothingWhileTheCurrentTabHasNothing)
{
    auto model = makeModel();
    QSignalSpy finished(model.get(), &QuickBlockModel::finished);
    // On the apps tab with no app, websites alone do not start anything. On the websites tab a bad
    // line stops the start. The title still names the default thirty minutes.
    model->setDomainInput(u"a.example"_s);
    model->start();
    model->chooseTab(1);
    model->setDomainInput(u"a.example\nnot a site"_s);
    model->start();
    EXPECT_EQ(finished.size(), 0);
    EXPECT_FALSE(monitor.activeQuickBlock().has_value());
    EXPECT_EQ(model->content().startTitle, u"desktop.quickBlock.title desktop.quickBlock.min30"_s);
}

// The websites go with the session from either tab: a line that is no
// website starts nothing and brings the websites tab up to be mended.
TEST_F(QuickBlockModelTest, StartOverALineThatIsNoWebsiteStartsNothingAndShowsTheWebsites)
{
    auto model = makeModel();
    QSignalSpy finished(model.get(), &QuickBlockModel::finished);
    model->chooseTab(QuickBlockInput::kWebsitesTab);
    model->setDomainInput(u"a.example\nnot a site"_s);
    model->chooseTab(QuickBlockInput::kAppsTab);
    model->toggleApp(u"org.mozilla.firefox"_s);
    ASSERT_TRUE(model->content().startEnabled);

    // Start over a bad line switches the sheet to the websites tab and marks line index 1, the
    // second line. Once the line is mended, the session starts with the app chosen earlier.
    model->start();
    EXPECT_EQ(finished.size(), 0);
    EXPECT_FALSE(monitor.activeQuickBlock().has_value());
    EXPECT_EQ(model->input().selectedTab, QuickBlockInput::kWebsitesTab);
    EXPECT_EQ(model->content().invalidWebsiteLines, QList<int>{1});

    model->setDomainInput(u"a.example\nb.example"_s);
    model->start();
    EXPECT_EQ(finished.size(), 1);
    ASSERT_TRUE(monitor.activeQuickBlock().has_value());
    EXPECT_EQ(monitor.activeQuickBlock()->bundleIds, QSet<QString>{u"org.mozilla.firefox"_s});
}

} // namespace

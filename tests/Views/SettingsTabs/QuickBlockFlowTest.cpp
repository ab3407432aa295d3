/*
 * Flow tests for the quick block sheet presented through Sheets::presentQuickBlock over the
 * RuleSheetShellTest fixture. Ticking an app, or typing a website on the second tab, enables
 * start. Starting closes the sheet and leaves an active quick block on the fixture's monitor;
 * cancelling leaves none. The find and click helpers look children up by object name, and a
 * missing child fails the test without stopping it.
 */
#include "App/Screens/Sheets.h"
#include "Views/SettingsTabs/QuickBlockSheet.h"

#include "RuleSheetShell.h"

#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/QuickBlockContent.h"
#include "Views/Kit/AppPicker.h"

#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class QuickBlockFlow : public RuleSheetShellTest
{
protected:
    template <typename T = QAbstractButton>
    T *find(QuickBlockSheet *sheet, const char *name)
    {
        T *found = sheet->findChild<T *>(QLatin1String(name));
        // EXPECT rather than ASSERT: a missing child is reported and null is returned to the
        // caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(QuickBlockSheet *sheet, const char *name) { QTest::mouseClick(find(sheet, name), Qt::LeftButton); }
};

TEST_F(QuickBlockFlow, TickSwitchTabsTypeWebsitesAndStartUntilTheEndOfTheDay)
{
    QPointer<QuickBlockSheet> sheet = Sheets::presentQuickBlock(context(), nullptr);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->size(), QSize(480, 540));
    auto *start = find<QMGradientButton>(sheet, "start");
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(find<QMCapsuleChip>(sheet, "duration_30")->isChecked());

    auto *picker = sheet->findChild<AppPicker *>();
    ASSERT_NE(picker, nullptr);
    QListView *list = picker->list();
    // Clicks every row whose text is Firefox, going on to the end of the list.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data().toString() == u"Firefox"_s)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    EXPECT_TRUE(start->isEnabled());

    // On the websites tab, start is off again until a site is typed.
    click(sheet, "tab_1");
    EXPECT_FALSE(start->isEnabled());
    auto *websites = find<QPlainTextEdit>(sheet, "websites");
    ASSERT_TRUE(websites->isVisible());
    QTest::keyClicks(websites, u"News.example"_s);
    EXPECT_TRUE(start->isEnabled());

    // The chip named duration_-1 is the end-of-day choice; the start button's title then ends with
    // the end-of-day text, and the chip reads EOD.
    click(sheet, "duration_-1");
    EXPECT_TRUE(start->title().endsWith(L.t(u"desktop.quickBlock.endOfDay"_s))) << start->title().toStdString();
    EXPECT_EQ(find<QMCapsuleChip>(sheet, "duration_-1")->title(), u"EOD"_s);
    click(sheet, "start");
    // Runs the pending deferred deletes, so the QPointer is null once the sheet is gone.
    flushDeletes();
    EXPECT_TRUE(sheet.isNull());

    ASSERT_TRUE(monitor.activeQuickBlock().has_value());
    EXPECT_EQ(monitor.activeQuickBlock()->bundleIds, QSet<QString>{u"org.mozilla.firefox"_s});
    // "News.example" was typed, yet the block holds it lower-cased.
    EXPECT_EQ(monitor.activeQuickBlock()->domains, QSet<QString>{u"news.example"_s});
    // Compared with endOfDayMinutes worked out from the fixture clock's now in the system time
    // zone.
    EXPECT_EQ(monitor.activeQuickBlock()->durationMinutes,
              QuickBlockContent::endOfDayMinutes(clock.now(), QTimeZone::systemTimeZone()));
}

TEST_F(QuickBlockFlow, CancelCallsNothing)
{
    QPointer<QuickBlockSheet> sheet = Sheets::presentQuickBlock(context(), nullptr);
    auto *picker = sheet->findChild<AppPicker *>();
    QListView *list = picker->list();
    // Ticks whichever app is in the first row; cancel must still start nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    click(sheet, "cancel");
    flushDeletes();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_FALSE(monitor.activeQuickBlock().has_value());
}

} // namespace

// Names from the backend of any length or direction leave the main window's
// tabs whole at the window's smallest size: the row cuts the name short and
// its tooltip tells it whole.

#include "DesignSystem/Typography/OneLineText.h"
#include "ViewModels/SettingsTabs/DashboardModel.h"
#include "ViewModels/SettingsTabs/ScheduleTabModel.h"
#include "Views/SettingsTabs/DashboardTab.h"
#include "Views/SettingsTabs/ScheduleRow.h"
#include "Views/SettingsTabs/ScheduleTab.h"
#include "Views/SettingsWindow/SettingsSidebar.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include "Views/LayoutFit.h"
#include "Views/TabRender.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The content area of the main window at its smallest.
QSize smallestContent()
{
    // The window's minimum width less the sidebar's width and one pixel more, at the window's
    // minimum height.
    return {SettingsWindow::kMinimumWidth - SettingsSidebar::kWidth - 1, SettingsWindow::kMinimumHeight};
}

BlockSchedule schedule(const QString &id, const QString &name)
{
    BlockSchedule s;
    s.id = id;
    s.name = name;
    s.scheduleType = u"recurring"_s;
    s.days = QStringList{u"mon"_s, u"tue"_s};
    s.startTime = u"09:00"_s;
    s.endTime = u"17:00"_s;
    s.timezone = u"UTC"_s;
    s.enabled = true;
    return s;
}

} // namespace

TEST(LongTexts, ALongScheduleNameIsCutInItsRowOnTheDashboardAndTheScheduleTab)
{
    const QString longName = QString(5000, u'W');
    // A right-to-left override followed by combining accents stacked on a space; this row only has
    // to show a name label.
    const QString turned = u"\u202Eevil \u0301\u0301\u0301\u0301 name"_s;
    StoreFixture store;
    store.state.setSchedules({schedule(u"long"_s, longName), schedule(u"rtl"_s, turned)});

    {
        DashboardModel model({store.state, store.monitor, {}, {}, TextLookup::translated()});
        auto *tab = new DashboardTab(model);
        TabFrame frame(tab, smallestContent());
        expectEverythingFits(&frame, u"dashboard"_s);
        ASSERT_EQ(tab->scheduleRows().size(), 2);
        // The first row holds the 5000-character name; its label is found by the object name
        // "name".
        auto *name = tab->scheduleRows()[0]->findChild<OneLineLabel *>(u"name"_s);
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->isCut());
        EXPECT_EQ(name->toolTip(), longName);
        // The row may not be wider than the frame at the smallest content size.
        EXPECT_LE(tab->scheduleRows()[0]->width(), frame.width());
        EXPECT_NE(tab->scheduleRows()[1]->findChild<OneLineLabel *>(u"name"_s), nullptr);
    }
    {
        ScheduleTabModel model({store.state, TextLookup::translated()});
        auto *tab = new ScheduleTab(model, {});
        TabFrame frame(tab, smallestContent());
        expectEverythingFits(&frame, u"schedules"_s);
        // findChildren gives no set order, so the long name's row is found by its text.
        const QList<ScheduleRow *> rows = tab->findChildren<ScheduleRow *>();
        ASSERT_EQ(rows.size(), 2);
        for (ScheduleRow *row : rows) {
            auto *name = row->findChild<OneLineLabel *>(u"name"_s);
            ASSERT_NE(name, nullptr);
            if (name->text() == longName) {
                EXPECT_TRUE(name->isCut());
                EXPECT_EQ(name->toolTip(), longName);
            }
            // The trash button stays in the row, in the window.
            auto *trash = row->findChild<QWidget *>(u"delete"_s);
            ASSERT_NE(trash, nullptr);
            EXPECT_TRUE(trash->isVisible());
            // The trash button's right edge, mapped into the frame, must stay within the frame's
            // width.
            EXPECT_LE(trash->mapTo(&frame, QPoint(trash->width(), 0)).x(), frame.width());
        }
    }
}

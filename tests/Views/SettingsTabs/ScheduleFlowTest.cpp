/*
 * Drives the schedule tab of a settings window end to end through clicks and typed keys. It starts
 * from the empty state and goes through the new schedule sheet, which refuses to create until it
 * has a name and a 24-hour start time. It then checks the new row and its subtitle, and deletes
 * the schedule through the confirmation box. After the changes it checks the store's schedules,
 * the tab's rows and the development backend's list, so the view, the state and the backend are
 * seen to agree.
 */
#include "App/Screens/SettingsScreens.h"
#include "Views/SettingsTabs/CreateScheduleSheet.h"
#include "Views/SettingsTabs/ScheduleRow.h"
#include "Views/SettingsTabs/ScheduleTab.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include "RuleSheetShell.h"

#include "DesignSystem/Components/QMDaySelector.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "support/Eventually.h"
#include "support/RunTask.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class ScheduleFlow : public RuleSheetShellTest
{
};

TEST_F(ScheduleFlow, NewScheduleIsListedWithItsSubtitleAndDeletedAfterTheQuestion)
{
    // The window is owned here and opens on the schedule tab, over the fixture's shell context.
    std::unique_ptr<SettingsWindow> owned(makeSettingsWindow(context(), SettingsTab::Tag::Schedule));
    SettingsWindow &window = *owned;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *tab = qobject_cast<ScheduleTab *>(window.shownTab());
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->findChild<QWidget *>(u"empty"_s)->isVisible());

    QTest::mouseClick(tab->findChild<QAbstractButton *>(u"newSchedule"_s), Qt::LeftButton);
    // A QPointer, because the sheet may delete itself once it closes; the wait below accepts
    // either a null pointer or a hidden sheet.
    QPointer<CreateScheduleSheet> sheet = tab->findChild<CreateScheduleSheet *>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    auto *create = sheet->findChild<QMGradientButton *>(u"create"_s);
    EXPECT_FALSE(create->isEnabled());
    QTest::keyClicks(sheet->findChild<QLineEdit *>(u"name"_s), u"Deep work"_s);
    EXPECT_TRUE(create->isEnabled());
    // Saturday too, and an earlier start.
    const QList<QAbstractButton *> days = sheet->findChild<QMDaySelector *>()->findChildren<QAbstractButton *>();
    ASSERT_EQ(days.size(), 7);
    // The expected subtitle lists mon to sat, so mon to fri are already chosen and index 5 adds
    // sat.
    QTest::mouseClick(days.at(5), Qt::LeftButton);
    auto *start = sheet->findChild<QLineEdit *>(u"startTime"_s);
    // selectAll makes the typed text replace the start already in the field. 8:30, without its
    // leading zero, must leave create off.
    start->selectAll();
    QTest::keyClicks(start, u"8:30"_s);
    EXPECT_FALSE(create->isEnabled()) << "no 24-hour time";
    start->selectAll();
    QTest::keyClicks(start, u"08:30"_s);
    ASSERT_TRUE(create->isEnabled());
    QTest::mouseClick(create, Qt::LeftButton);

    QM_ASSERT_EVENTUALLY(sheet.isNull() || !sheet->isVisible(), 10000);
    ASSERT_EQ(state().schedules().size(), 1);
    const QString id = state().schedules().at(0).id;
    ScheduleRow *row = tab->row(id);
    ASSERT_NE(row, nullptr);
    // Days joined by commas, then a middle dot, the start, an arrow and the end, here the
    // untouched 17:00.
    EXPECT_EQ(row->findChild<QLabel *>(u"subtitle"_s)->text(),
              u"mon, tue, wed, thu, fri, sat \u00B7 08:30 \u2192 17:00"_s);
    EXPECT_FALSE(tab->findChild<QWidget *>(u"empty"_s)->isVisible());

    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    auto *question = tab->findChild<QMessageBox *>(u"deleteConfirmation"_s);
    ASSERT_NE(question, nullptr);
    // The delete button of the confirmation starts a removal that ends later. The state is awaited
    // and pending deletions flushed before the row is looked up.
    QTest::mouseClick(question->findChild<QPushButton *>(u"deleteButton"_s), Qt::LeftButton);
    QM_ASSERT_EVENTUALLY(state().schedules().isEmpty(), 10000);
    flushDeletes();
    EXPECT_EQ(tab->row(id), nullptr);
    // Asks the backend itself, so the schedule is gone there as well as from the state.
    EXPECT_TRUE(run(api->getSchedules()).isEmpty());
    EXPECT_TRUE(tab->findChild<QWidget *>(u"empty"_s)->isVisible());
}

} // namespace

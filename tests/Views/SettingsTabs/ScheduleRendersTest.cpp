/*
 * Renders the schedule tab and the new schedule sheet, in the default text and in Turkish, into
 * the renders folder, and checks how the sheet's layout holds up when it shows problems. add puts
 * schedules straight into the store, and the tab's model shows them from there. The editor tests
 * drive the model's setters and then look at the sheet's fields and labels. The failure test
 * scripts the development backend to refuse the POST and checks that the error takes room of its
 * own rather than squeezing the time fields.
 */
#include "Views/SettingsTabs/CreateScheduleSheet.h"
#include "Views/SettingsTabs/ScheduleTab.h"

#include "RuleSheetShell.h"

#include "DesignSystem/Colors/Color.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/CreateScheduleModel.h"
#include "ViewModels/SettingsTabs/ScheduleTabModel.h"
#include "Views/LayoutFit.h"
#include "support/Eventually.h"
#include "support/RendersFolder.h"
#include "support/RunTask.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

class ScheduleRenders : public RuleSheetShellTest
{
protected:
    // Paints into a pixmap filled with the primary background rather than grabbing the widget.
    // DrawChildren leaves out the widget's own background, so a tab that paints none still stands
    // on the colour it has in the window.
    static void save(QWidget &widget, const QString &name)
    {
        widget.show();
        QCoreApplication::processEvents();
        test::expectEverythingFits(&widget, name);
        // A tab lies on the main window's content area.
        QPixmap picture(widget.size());
        picture.fill(Color::qmBgPrimary());
        widget.render(&picture, {}, {}, QWidget::DrawChildren);
        const QString file = QDir(rendersFolder()).filePath(name + u".png"_s);
        ASSERT_TRUE(picture.save(file)) << file.toStdString();
    }

    static TextLookup turkish()
    {
        static const LocalizationManager tr(ResourceBundle::module().resourcePath(u"i18n"_s), u"tr"_s, QLocale::c());
        return TextLookup([](const QString &key, const TextLookup::Params &params) { return tr.t(key, params); });
    }

    // Appends a schedule through setSchedules, so any model over the state sees it. Only a
    // recurring schedule gets the days and 09:00 to 17:00; days passed with another type are
    // dropped. withRules gives it the rule ids r1 and r2.
    void add(const QString &id, const QString &name, const QString &type, QList<QString> days, bool withRules)
    {
        BlockSchedule s;
        s.id = id;
        s.name = name;
        s.scheduleType = type;
        if (type == u"recurring"_s) {
            s.days = days;
            s.startTime = u"09:00"_s;
            s.endTime = u"17:00"_s;
        }
        s.timezone = u"UTC"_s;
        s.enabled = true;
        QList<BlockSchedule> all = state().schedules();
        if (withRules)
            s.ruleIds = {u"r1"_s, u"r2"_s};
        all << s;
        state().setSchedules(all);
    }
};

TEST_F(ScheduleRenders, TabEmptyAndWithRows)
{
    for (const bool inTurkish : {false, true}) {
        // The store is emptied at the start of each pass, or the Turkish pass would begin with the
        // two schedules of the first.
        state().setSchedules({});
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        ScheduleTabModel model({state(), inTurkish ? turkish() : TextLookup::translated()});
        ScheduleTab tab(model, {});
        tab.resize(700, 520);
        save(tab, u"schedule_empty"_s + suffix);
        add(u"A"_s, u"Work hours"_s, u"recurring"_s, {u"mon"_s, u"tue"_s, u"wed"_s, u"thu"_s, u"fri"_s}, true);
        // The second name holds markup; it is switched off after being added, so the rows picture
        // holds one enabled row and one disabled.
        add(u"B"_s, u"Always on <i>guard</i>"_s, u"always"_s, {}, false);
        QList<BlockSchedule> all = state().schedules();
        all[1].enabled = false;
        state().setSchedules(all);
        save(tab, u"schedule_rows"_s + suffix);
    }
}

TEST_F(ScheduleRenders, Editor)
{
    for (const bool inTurkish : {false, true}) {
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        CreateScheduleModel model({state(), [] { return u"UTC"_s; }, inTurkish ? turkish() : TextLookup::translated()});
        CreateScheduleSheet sheet(model);
        model.setName(u"Evenings"_s);
        // 25:00 is no clock time, so the recurring picture holds the time refusal.
        model.setEndTime(u"25:00"_s);
        save(sheet, u"schedule_editor_recurring"_s + suffix);
        model.chooseType(u"always"_s);
        save(sheet, u"schedule_editor_always"_s + suffix);
    }
}

TEST_F(ScheduleRenders, EditorError)
{
    for (const bool inTurkish : {false, true}) {
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        CreateScheduleModel model({state(), [] { return u"UTC"_s; }, inTurkish ? turkish() : TextLookup::translated()});
        CreateScheduleSheet sheet(model);
        model.setName(u"Evenings"_s);
        // Shown and settled before the failure, so the geometry kept below is what the time panels
        // have without an error.
        sheet.show();
        QCoreApplication::processEvents();
        // The time fields' panels as they stand without a failure.
        QList<QRect> panels;
        for (const QString &name : {u"startTime"_s, u"endTime"_s}) {
            auto *field = sheet.findChild<QLineEdit *>(name);
            ASSERT_NE(field, nullptr) << name.toStdString();
            panels << field->parentWidget()->geometry();
        }
        // The POST is answered with a 503, so the model's content ends up holding a failure.
        backend.script("POST", u"/schedules"_s, DevReply::error(503, u"The service is down for maintenance"_s));
        model.create();
        QM_ASSERT_EVENTUALLY(model.content().failure, 10000);
        save(sheet, u"schedule_editor_error"_s + suffix);
        // A failure shown takes room of its own: the time fields keep theirs.
        for (const QString &name : {u"startTime"_s, u"endTime"_s}) {
            QWidget *panel = sheet.findChild<QLineEdit *>(name)->parentWidget();
            // takeFirst pairs each panel with the height kept for it, in the same start, end
            // order. The second check holds the panel to at least the height its size hint asks.
            EXPECT_EQ(panel->height(), panels.takeFirst().height()) << name.toStdString() << suffix.toStdString();
            EXPECT_GE(panel->height(), panel->sizeHint().height()) << name.toStdString() << suffix.toStdString();
        }
    }
}

// A blank name and a time that is no clock time at once: both refusals stand
// under their fields, and every field keeps the height it needs to be read
// and mended. Once mended, the sheet takes back the size it opened with.
TEST_F(ScheduleRenders, EditorWithBothProblemsKeepsEveryFieldWhole)
{
    for (const bool inTurkish : {false, true}) {
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        CreateScheduleModel model({state(), [] { return u"UTC"_s; }, inTurkish ? turkish() : TextLookup::translated()});
        CreateScheduleSheet sheet(model);
        // The size before any input. Once both problems are mended it must come back to this, and
        // its width must be CreateScheduleSheet::kWidth.
        const QSize untouched = sheet.size();
        // A name of blanks alone, so the model reports a name problem.
        model.setName(u"   "_s);
        model.setEndTime(u"25:00"_s);
        ASSERT_TRUE(model.content().nameProblem);
        ASSERT_TRUE(model.content().timeProblem);
        save(sheet, u"schedule_editor_two_problems"_s + suffix);
        // squeezedFields must name no field of the sheet.
        EXPECT_EQ(test::squeezedFields(&sheet), QStringList()) << suffix.toStdString();
        for (const QString &name : {u"nameProblem"_s, u"timeProblem"_s})
            EXPECT_TRUE(sheet.findChild<QLabel *>(name)->isVisible()) << name.toStdString();

        model.setName(u"Evenings"_s);
        model.setEndTime(u"17:00"_s);
        // Events run so the sheet can take back its size before the comparison.
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet.size(), untouched) << suffix.toStdString();
        EXPECT_EQ(untouched.width(), CreateScheduleSheet::kWidth);
    }
}

} // namespace

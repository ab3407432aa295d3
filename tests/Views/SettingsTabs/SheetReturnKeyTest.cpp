// Return in a sheet's field presses the sheet's main button while it is
// enabled, as in every desktop dialog; a multi-line field keeps it for a new
// line.

#include "Views/SettingsTabs/CreateRuleSheet.h"
#include "Views/SettingsTabs/CreateScheduleSheet.h"

#include "RuleSheetShell.h"

#include "DesignSystem/Components/ControlPainter.h"
#include "ViewModels/SettingsTabs/CreateRuleModel.h"
#include "ViewModels/SettingsTabs/CreateScheduleModel.h"
#include "support/Eventually.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class SheetReturnKey : public RuleSheetShellTest
{
protected:
    std::unique_ptr<CreateRuleModel> ruleModel()
    {
        return std::make_unique<CreateRuleModel>(
            CreateRuleModel::Deps{state(), installed, clock, TextLookup::translated()});
    }

    static void pressReturnIn(QWidget *field)
    {
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(SheetReturnKey, ScheduleNameCreatesOnlyWhileCreateIsOn)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "blank");
        CreateScheduleModel model({state(), [] { return u"UTC"_s; }, TextLookup::translated()});
        QSignalSpy finished(&model, &CreateScheduleModel::finished);
        CreateScheduleSheet sheet(model);
        sheet.show();
        auto *name = sheet.findChild<QLineEdit *>(u"name"_s);
        QTest::keyClicks(name, named ? u"Evenings"_s : u"   "_s);
        pressReturnIn(name);
        if (named) {
            QM_ASSERT_EVENTUALLY(finished.count() == 1, 10000);
        } else {
            EXPECT_FALSE(model.input().isCreating);
            EXPECT_EQ(finished.count(), 0);
        }
    }
}

TEST_F(SheetReturnKey, RuleEditorGoesOnFromAFieldAndKeepsReturnInTheWebsitesEditor)
{
    auto model = ruleModel();
    CreateRuleSheet sheet(*model);
    sheet.show();
    model->chooseCategory(u"custom"_s);
    auto *customName = sheet.findChild<QLineEdit *>(u"customName"_s);
    QTest::keyClicks(customName, u"Evenings"_s);
    pressReturnIn(customName);
    ASSERT_EQ(model->input().step, 2);

    // The search field of the picker: Next, once an application is chosen.
    auto *search = sheet.findChild<QLineEdit *>(u"search"_s);
    pressReturnIn(search);
    EXPECT_EQ(model->input().step, 2) << "Next is off without an application";
    model->toggleApp(u"code"_s);
    pressReturnIn(search);
    ASSERT_EQ(model->input().step, 3);

    // The websites editor takes Return for its next line.
    model->back();
    model->chooseMode(u"domains"_s);
    auto *websites = sheet.findChild<QPlainTextEdit *>(u"websites"_s);
    ASSERT_TRUE(websites->isVisibleTo(&sheet));
    QTest::keyClicks(websites, u"a.example"_s);
    pressReturnIn(websites);
    QTest::keyClicks(websites, u"b.example"_s);
    EXPECT_EQ(model->input().step, 2);
    EXPECT_EQ(model->input().customDomains, u"a.example\nb.example"_s);
}

// Return on a step's Back goes back and leaves the focus on the forward
// button of the step it reached, ring and all: Return again goes forward,
// and on the last step creates the rule.
TEST_F(SheetReturnKey, RuleEditorGoesOnFromTheStepReturnReached)
{
    auto model = ruleModel();
    QSignalSpy finished(model.get(), &CreateRuleModel::finished);
    CreateRuleSheet sheet(*model);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    model->chooseCategory(u"custom"_s);
    QTest::keyClicks(sheet.findChild<QLineEdit *>(u"customName"_s), u"Evenings"_s);
    model->next();
    model->toggleApp(u"code"_s);
    model->next();
    ASSERT_EQ(model->input().step, 3);
    const auto key = [&](Qt::Key k) { QTest::keyClick(sheet.windowHandle(), k); };
    auto *back = sheet.findChild<QWidget *>(u"policyBack"_s);
    for (int tabs = 0; tabs < 12 && QApplication::focusWidget() != back; ++tabs)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), back);

    key(Qt::Key_Return);
    ASSERT_EQ(model->input().step, 2);
    EXPECT_EQ(QApplication::focusWidget(), sheet.findChild<QWidget *>(u"contentNext"_s));
    EXPECT_TRUE(ControlPainter::showsFocusRing(QApplication::focusWidget()));
    key(Qt::Key_Return);
    ASSERT_EQ(model->input().step, 3);
    EXPECT_EQ(QApplication::focusWidget(), sheet.findChild<QWidget *>(u"create"_s));
    EXPECT_TRUE(ControlPainter::showsFocusRing(QApplication::focusWidget()));
    key(Qt::Key_Return);
    QM_ASSERT_EVENTUALLY(finished.count() == 1, 10000);
}

} // namespace

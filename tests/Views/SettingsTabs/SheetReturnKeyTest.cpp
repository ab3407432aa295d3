// Return in a sheet's field presses the sheet's main button while it is
// enabled, as in every desktop dialog; a multi-line field keeps it for a new
// line.

#include "Views/SettingsTabs/CreateRuleSheet.h"
#include "Views/SettingsTabs/CreateScheduleSheet.h"

#include "RuleSheetShell.h"

#include "ViewModels/SettingsTabs/CreateRuleModel.h"
#include "ViewModels/SettingsTabs/CreateScheduleModel.h"
#include "support/Eventually.h"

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

} // namespace

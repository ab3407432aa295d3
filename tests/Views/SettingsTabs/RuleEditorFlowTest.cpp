/*
 * Flow tests for the three-step create-rule sheet: a category, then apps or websites, then the
 * unblock policy. The helpers find named children, click the picker row that shows an app, and
 * read the current step from the filled count of the "steps" indicator. The tests go through the
 * sheet the way a user would, check that a created rule is in force at once and later has its
 * backend copy, check website-line validation, and tab through every step checking that each stop
 * shows its focus.
 */
#include "App/Screens/Sheets.h"
#include "Views/SettingsTabs/CreateRuleSheet.h"

#include "RuleSheetShell.h"

#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/CreateRuleModel.h"
#include "Views/Kit/AppPicker.h"
#include "Views/Kit/StepCrossfade.h"
#include "Views/Kit/StepIndicator.h"
#include "Views/Kit/WebsiteEditor.h"
#include "Views/TabStops.h"
#include "support/Eventually.h"
#include "support/RendersFolder.h"
#include "support/RunTask.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class RuleEditorFlow : public RuleSheetShellTest
{
protected:
    template <typename T = QAbstractButton>
    T *find(CreateRuleSheet *sheet, const char *name)
    {
        T *found = sheet->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Goes through find, so a missing button is reported first and the click lands on a null
    // widget.
    void click(CreateRuleSheet *sheet, const char *name) { QTest::mouseClick(find(sheet, name), Qt::LeftButton); }

    // Clicks the row of the picker's list that shows this application.
    static void clickApp(AppPicker *picker, const QString &name)
    {
        QListView *list = picker->list();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString() == name) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                return;
            }
        }
        ADD_FAILURE() << "no row for " << name.toStdString();
    }

    // The steps count from 1: the category step is 1 and the policy step is 3.
    static int step(CreateRuleSheet *sheet) { return sheet->findChild<StepIndicator *>(u"steps"_s)->filled(); }
};

TEST_F(RuleEditorFlow, ACustomRuleOfOneApplicationWithAnEightHourCooldownIsSavedAndInForce)
{
    QPointer<CreateRuleSheet> sheet = Sheets::presentCreateRule(context(), nullptr);
    ASSERT_TRUE(sheet->isVisible());
    // The sheet is either application-modal or modal to its window.
    EXPECT_TRUE(sheet->isModal() || sheet->windowModality() == Qt::WindowModal);
    EXPECT_EQ(sheet->size(), QSize(520, 560));

    // Step 1: the custom category shows the name field.
    auto *name = find<QLineEdit>(sheet, "customName");
    EXPECT_FALSE(name->isVisible());
    click(sheet, "category_custom");
    ASSERT_TRUE(name->isVisible());
    QTest::keyClicks(name, u"Evenings"_s);
    click(sheet, "categoryNext");
    EXPECT_EQ(step(sheet), 2);

    // Step 2: search, tick, and the tick outlives the search.
    auto *picker = sheet->findChild<AppPicker *>();
    ASSERT_NE(picker, nullptr);
    auto *next = find<QMGradientButton>(sheet, "contentNext");
    EXPECT_FALSE(next->isEnabled());
    // The search ignores case: "FIR" leaves Firefox as the only row.
    QTest::keyClicks(picker->searchField(), u"FIR"_s);
    EXPECT_EQ(picker->list()->model()->rowCount(), 1);
    clickApp(picker, u"Firefox"_s);
    EXPECT_TRUE(picker->countLabel()->isVisible());
    // The count label begins with the number of ticked apps.
    EXPECT_TRUE(picker->countLabel()->text().startsWith(u"1 "_s));
    picker->searchField()->selectAll();
    QTest::keyClick(picker->searchField(), Qt::Key_Backspace);
    // With the search cleared, all three of the fixture's apps are listed again, Firefox still
    // ticked.
    EXPECT_EQ(picker->list()->model()->rowCount(), 3);
    EXPECT_TRUE(next->isEnabled());

    // Back and forth keeps everything.
    click(sheet, "contentBack");
    EXPECT_EQ(step(sheet), 1);
    EXPECT_EQ(name->text(), u"Evenings"_s);
    click(sheet, "categoryNext");
    EXPECT_TRUE(picker->countLabel()->isVisible());
    click(sheet, "contentNext");
    EXPECT_EQ(step(sheet), 3);

    // Step 3: cooldown of 8 hours.
    click(sheet, "policy_cooldown");
    auto *eight = find<QMCapsuleChip>(sheet, "hours_8");
    ASSERT_TRUE(eight->isVisible());
    QTest::mouseClick(eight, Qt::LeftButton);
    EXPECT_TRUE(eight->isChecked());
    EXPECT_FALSE(find<QMCapsuleChip>(sheet, "hours_24")->isChecked());

    // The rule is in the state, and Firefox blocked, as soon as create is clicked, before the
    // backend has answered.
    click(sheet, "create");
    // In force at once; the sheet waits for the backend and cannot be left.
    ASSERT_EQ(state().blockRules().size(), 1);
    EXPECT_TRUE(monitor.customBlockedBundleIds().contains(u"org.mozilla.firefox"_s));
    // The sheet may already be gone. If it is still up, create is disabled and reject does not
    // close it.
    if (sheet) {
        EXPECT_FALSE(find<QMGradientButton>(sheet, "create")->isEnabled());
        sheet->reject();
        EXPECT_TRUE(sheet->isVisible());
    }

    // Waits up to 10 seconds for the backend's answer to close the sheet.
    QM_ASSERT_EVENTUALLY(!sheet || !sheet->isVisible(), 10000);
    flushDeletes();
    EXPECT_TRUE(sheet.isNull());

    const BlockRule rule = state().blockRules().last();
    EXPECT_EQ(rule.category, u"custom"_s);
    EXPECT_EQ(rule.customName, u"Evenings"_s);
    EXPECT_EQ(rule.cooldownHours, 8);
    EXPECT_TRUE(rule.userId.has_value()) << "the backend's copy";
    // run waits for the request, so the backend's own list can be compared with the state's.
    const QList<BlockRule> onBackend = run(api->getBlockRules());
    ASSERT_EQ(onBackend.size(), 1);
    EXPECT_EQ(onBackend[0].id, rule.id);
    EXPECT_TRUE(monitor.customBlockedBundleIds().contains(u"org.mozilla.firefox"_s));
}

TEST_F(RuleEditorFlow, CancelSavesNothing)
{
    QPointer<CreateRuleSheet> sheet = Sheets::presentCreateRule(context(), nullptr);
    click(sheet, "category_news");
    click(sheet, "cancel");
    flushDeletes();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(state().blockRules().isEmpty());
    // Cancel sends no POST to /block-rules.
    EXPECT_EQ(backend.requestCount("POST", u"/block-rules"_s), 0);
}

// Next is never held off in the websites mode: pressed over a line that is
// no website, it stays and hands that line to the keyboard to be mended.
TEST_F(RuleEditorFlow, NextOverALineThatIsNoWebsiteLeadsBackToIt)
{
    QPointer<CreateRuleSheet> sheet = Sheets::presentCreateRule(context(), nullptr);
    click(sheet, "categoryNext");
    click(sheet, "mode_domains");
    auto *websites = find<QPlainTextEdit>(sheet, "websites");
    ASSERT_TRUE(websites->isVisible());
    // A full address with a scheme and a path counts as a website; "not a site" on the second line
    // does not.
    QTest::keyClicks(websites, u"https://News.example/today"_s);
    QTest::keyClick(websites, Qt::Key_Return);
    QTest::keyClicks(websites, u"not a site"_s);
    QTest::keyClick(websites, Qt::Key_Return);
    QTest::keyClicks(websites, u"mail.example"_s);
    auto *next = find<QMGradientButton>(sheet, "contentNext");
    // The button holds the focus, so the test can see that the focus moves to the websites box.
    next->setFocus();
    ASSERT_TRUE(next->isEnabled());
    EXPECT_TRUE(find<QLabel>(sheet, "websitesError")->isVisible());

    // Next stays on step 2, puts the keyboard in the websites box, and selects the wrong line so
    // that typing replaces it.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(step(sheet), 2);
    EXPECT_EQ(sheet->focusWidget(), websites);
    EXPECT_EQ(websites->textCursor().selectedText(), u"not a site"_s);

    // Typed over, the line is mended and Next goes on.
    QTest::keyClicks(websites, u"games.example"_s);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(step(sheet), 3);
    // news.example, games.example and mail.example make three sites, so the summary starts with "3
    // ".
    EXPECT_TRUE(find<QLabel>(sheet, "summaryContent")->text().startsWith(u"3 "_s));
    sheet->close();
}

// Only the lines that are no website are marked, whatever is typed after
// them, and the message names each of them.
TEST_F(RuleEditorFlow, OnlyTheWrongWebsiteLinesAreMarked)
{
    QPointer<CreateRuleSheet> sheet = Sheets::presentCreateRule(context(), nullptr);
    click(sheet, "categoryNext");
    click(sheet, "mode_domains");
    auto *websites = find<WebsiteEditor>(sheet, "websites");
    QTest::keyClicks(websites, u"not a site"_s);
    QTest::keyClick(websites, Qt::Key_Return);
    QTest::keyClicks(websites, u"news.example"_s);
    QTest::keyClick(websites, Qt::Key_Return);
    QTest::keyClicks(websites, u"also wrong"_s);
    QTest::keyClick(websites, Qt::Key_Return);
    QTest::keyClicks(websites, u"mail.example"_s);

    // Line numbers start at 0: the first and third lines are wrong.
    EXPECT_EQ(websites->invalidLines(), (QList<int>{0, 2}));
    QStringList marked;
    for (const QTextEdit::ExtraSelection &mark : websites->extraSelections())
        marked << mark.cursor.selectedText();
    EXPECT_EQ(marked, (QStringList{u"not a site"_s, u"also wrong"_s}));
    const QString error = find<QLabel>(sheet, "websitesError")->text();
    EXPECT_TRUE(error.contains(u"not a site"_s) && error.contains(u"also wrong"_s)) << error.toStdString();
    EXPECT_FALSE(error.contains(u"news.example"_s)) << error.toStdString();
    sheet->close();
}

// Tab round every step of the editor: each stop shows that it holds the
// focus, the name and search fields and the websites box by the ring of
// their glass panel (a caret alone is not enough), in either language. The
// fields the keyboard is on are drawn into <build>/renders/.
TEST_F(RuleEditorFlow, EveryTabStopOfEveryStepShowsTheFocus)
{
    const LocalizationManager turkish(ResourceBundle::module().resourcePath(u"i18n"_s), u"tr"_s, QLocale::c());
    const TextLookup inTurkish
        = [&turkish](const QString &key, const TextLookup::Params &params) { return turkish.t(key, params); };
    for (const auto &[suffix, text] : {std::pair{"", TextLookup::translated()}, std::pair{"_tr", inTurkish}}) {
        SCOPED_TRACE(suffix);
        // The model and sheet are built directly rather than through Sheets, with the text lookup
        // of this pass.
        CreateRuleModel model({state(), installed, clock, text});
        CreateRuleSheet sheet(model);
        sheet.show();
        sheet.activateWindow();
        // The focus is drawn only in an active window, so the test waits for activation first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        auto *fade = sheet.findChild<StepCrossfade *>();
        ASSERT_NE(fade, nullptr);
        const auto walk = [&](const char *where) {
            SCOPED_TRACE(where);
            // Waits for the crossfade between steps to end before checking, so no half-faded stop
            // is checked.
            QM_ASSERT_EVENTUALLY(fade->progress() == 1, 10000);
            EXPECT_EQ(tabStopsWithoutVisibleFocus(&sheet), QStringList());
        };
        // Tabs on to field and draws the sheet with the keyboard there.
        const auto renderFocused = [&](QWidget *field, const QString &name) {
            // Presses Tab at most 40 times to reach the field; if it is not reached, the test
            // stops.
            for (int i = 0; i < 40 && QApplication::focusWidget() != field; ++i)
                QTest::keyClick(sheet.windowHandle(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), field);
            const QString file = rendersFolder() + u'/' + name + QLatin1String(suffix) + u".png"_s;
            ASSERT_TRUE(sheet.grab().save(file)) << file.toStdString();
        };

        // The model's own calls move between steps, without clicking buttons.
        model.chooseCategory(u"custom"_s);
        walk("category");
        renderFocused(find<QLineEdit>(&sheet, "customName"), u"rule_editor_focus_custom_name"_s);
        model.next();
        walk("applications");
        renderFocused(sheet.findChild<AppPicker *>()->searchField(), u"rule_editor_focus_search"_s);
        model.chooseMode(u"domains"_s);
        walk("websites");
        // A valid site lets next pass to the policy step.
        model.setCustomDomains(u"news.example"_s);
        model.next();
        model.choosePolicy(u"cooldown"_s);
        walk("policy");
        sheet.close();
    }
}

} // namespace

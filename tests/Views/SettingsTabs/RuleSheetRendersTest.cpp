/*
 * Renders the rule editor and the quick block sheet at each stage a user passes through, once in
 * the default text and once in Turkish, into the renders folder, and runs expectEverythingFits on
 * each picture first. Each test builds a model and puts a sheet over it. It then drives the model
 * directly rather than the widgets, and saves the sheet after every change, so each picture shows
 * what the sheet made of the model's latest state. The last test gives both sheets lines that are
 * no website and checks that the refusal stays inside the sheet, with its whole text in a tooltip.
 */
#include "Views/SettingsTabs/CreateRuleSheet.h"
#include "Views/SettingsTabs/QuickBlockSheet.h"

#include "RuleSheetShell.h"

#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/CreateRuleModel.h"
#include "ViewModels/SettingsTabs/QuickBlockModel.h"
#include "Views/LayoutFit.h"
#include "support/Eventually.h"
#include "support/RendersFolder.h"

#include <QDir>
#include <QLabel>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

class RuleSheetRenders : public RuleSheetShellTest
{
protected:
    // Shows the sheet and runs pending events so its layout settles before the fit check and the
    // grab. A picture that cannot be written fails the test with the file's path; the name
    // rule_editor_step1_tr gives rule_editor_step1_tr.png in the renders folder.
    static void save(QWidget &sheet, const QString &name)
    {
        sheet.show();
        QCoreApplication::processEvents();
        test::expectEverythingFits(&sheet, name);
        const QString file = QDir(rendersFolder()).filePath(name + u".png"_s);
        ASSERT_TRUE(sheet.grab().save(file)) << file.toStdString();
    }

    // The manager is a function-local static, built on the first call and shared by every lookup
    // returned after, which is why the lambda reaches it without capturing anything.
    TextLookup turkish()
    {
        static const LocalizationManager tr(ResourceBundle::module().resourcePath(u"i18n"_s), u"tr"_s, QLocale::c());
        return TextLookup([](const QString &key, const TextLookup::Params &params) { return tr.t(key, params); });
    }

    // The model is built over the fixture's state, installed catalogue and clock, with the
    // translated text unless a lookup is given. Each test declares it before its sheet, so it is
    // destroyed after the sheet that refers to it.
    std::unique_ptr<CreateRuleModel> ruleModel(TextLookup text = TextLookup::translated())
    {
        return std::make_unique<CreateRuleModel>(CreateRuleModel::Deps{state(), installed, clock, std::move(text)});
    }
};

// Draws each step of the rule editor into <build>/renders/ for people to look at.
TEST_F(RuleSheetRenders, RuleEditorSteps)
{
    // Each walk runs twice, the second time with Turkish text and _tr added to every file name, so
    // both pictures of a step can be set side by side.
    for (const bool inTurkish : {false, true}) {
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        auto model = ruleModel(inTurkish ? turkish() : TextLookup::translated());
        CreateRuleSheet sheet(*model);
        save(sheet, u"rule_editor_step1"_s + suffix);
        model->chooseCategory(u"custom"_s);
        // The name holds markup, so the picture shows how the sheet draws it.
        model->setCustomName(u"Late <b>evenings</b>"_s);
        save(sheet, u"rule_editor_custom"_s + suffix);
        model->next();
        model->toggleApp(u"org.mozilla.firefox"_s);
        model->toggleApp(u"code"_s);
        save(sheet, u"rule_editor_step2_apps"_s + suffix);
        model->chooseMode(u"domains"_s);
        // Three lines, the last no website, so this picture holds the sheet's refusal; the next
        // call keeps only the two good lines before moving on to the third step.
        model->setCustomDomains(u"https://www.News.example/today\nvideo.example\nnot a website\n"_s);
        save(sheet, u"rule_editor_step2_websites"_s + suffix);
        model->setCustomDomains(u"https://www.News.example/today\nvideo.example\n"_s);
        model->next();
        model->choosePolicy(u"cooldown"_s);
        model->chooseCooldownHours(8);
        save(sheet, u"rule_editor_step3"_s + suffix);
    }
}

TEST_F(RuleSheetRenders, RuleEditorError)
{
    auto model = ruleModel();
    CreateRuleSheet sheet(*model);
    model->next();
    model->chooseMode(u"domains"_s);
    model->setCustomDomains(u"news.example"_s);
    model->next();
    // The development backend answers the rule's POST with a 503, so create() fails. The first
    // picture is taken right after create(); the second once the model's content holds the
    // failure, waited for within the given timeout.
    backend.script("POST", u"/block-rules"_s, DevReply::error(503, u"The service is down for maintenance"_s));
    model->create();
    save(sheet, u"rule_editor_creating"_s);
    QM_ASSERT_EVENTUALLY(model->content().failure, 10000);
    save(sheet, u"rule_editor_error"_s);
}

TEST_F(RuleSheetRenders, QuickBlockTabs)
{
    for (const bool inTurkish : {false, true}) {
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        QuickBlockModel model(
            {monitor, installed, clock, QTimeZone::systemTimeZone(), inTurkish ? turkish() : TextLookup::translated()});
        QuickBlockSheet sheet(model);
        save(sheet, u"quick_block_empty"_s + suffix);
        model.toggleApp(u"org.mozilla.firefox"_s);
        model.chooseDuration(QuickBlockInput::kEndOfDay);
        save(sheet, u"quick_block_apps"_s + suffix);
        // Tab 1 holds the websites and tab 0 the applications, as the file names of the pictures
        // follow.
        model.chooseTab(1);
        model.setDomainInput(u"news.example\nExample.org/path\nbad site\n"_s);
        save(sheet, u"quick_block_websites"_s + suffix);
        // Back on the applications: the list keeps its height, the other
        // tab's bad line says nothing here.
        model.chooseTab(0);
        save(sheet, u"quick_block_apps_beside_a_bad_website"_s + suffix);
    }
}

// Lines a user may type that are no website: a line of 300 characters
// without a blank, right-to-left text, emoji and markup.
QString hostileLines()
{
    // One line of 300 characters with no blank to break at: 150 w, a '!' and 149 w. Then Hebrew
    // letters, an emoji before .example, and a bold tag, one to a line.
    return QString(150, u'w') + u'!' + QString(149, u'w')
        + u"\n\u05D0\u05D1\u05D2 \u05D3\n\U0001F600.example!\n<b>bold</b>"_s;
}

// Why the lines cannot be saved stays inside the sheet, cut short with "…",
// its whole text in its tooltip.
void expectProblemInside(QWidget &sheet, const QString &screen)
{
    // The refusal is found by its object name; screen only labels the failure messages.
    auto *line = sheet.findChild<QLabel *>(u"websitesError"_s);
    ASSERT_NE(line, nullptr) << screen.toStdString();
    EXPECT_TRUE(line->isVisibleTo(&sheet)) << screen.toStdString();
    // The label's top left is mapped into the sheet's coordinates, so its box can be compared with
    // the sheet's own rect.
    const QRect box(line->mapTo(&sheet, QPoint(0, 0)), line->size());
    EXPECT_TRUE(sheet.rect().contains(box)) << screen.toStdString();
    // The tooltip must hold the long line up to its '!', and the tags as their characters, so
    // neither was lost from the whole text.
    EXPECT_TRUE(line->toolTip().contains(QString(150, u'w') + u'!')) << screen.toStdString();
    EXPECT_TRUE(line->toolTip().contains(u"<b>bold</b>"_s)) << screen.toStdString();
}

TEST_F(RuleSheetRenders, WebsitesProblemStaysInsideTheSheet)
{
    for (const bool inTurkish : {false, true}) {
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        // One lookup serves both sheets of a pass. Each sheet and its model live in a block of
        // their own, so they are gone before the next pair is built.
        const TextLookup text = inTurkish ? turkish() : TextLookup::translated();
        {
            auto model = ruleModel(text);
            CreateRuleSheet sheet(*model);
            model->next();
            model->chooseMode(u"domains"_s);
            model->setCustomDomains(hostileLines());
            save(sheet, u"rule_editor_websites_problem"_s + suffix);
            expectProblemInside(sheet, u"rule editor"_s + suffix);
        }
        {
            QuickBlockModel model({monitor, installed, clock, QTimeZone::systemTimeZone(), text});
            QuickBlockSheet sheet(model);
            model.chooseTab(1);
            model.setDomainInput(hostileLines());
            save(sheet, u"quick_block_websites_problem"_s + suffix);
            expectProblemInside(sheet, u"quick block"_s + suffix);
        }
    }
}

} // namespace

// Draws the guardian's dialogs at their fixed sizes into <build>/renders/
// for people to look at: both steps and modes of the rule sheet, the task
// sheet with its templates open, the picker, failures, and Turkish.
#include "ViewModels/GuardianDashboardView/GuardianPair.h"

#include "DesignSystem/Components/QMSwitch.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/GuardianDashboardView/GuardianIllustrationPickerModel.h"
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetModel.h"
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetModel.h"
#include "Views/GuardianDashboardView/GuardianIllustrationPicker.h"
#include "Views/GuardianDashboardView/GuardianRuleSheet.h"
#include "Views/GuardianDashboardView/GuardianTaskSheet.h"
#include "Views/Kit/WebsiteEditor.h"
#include "Views/LayoutFit.h"
#include "support/Eventually.h"
#include "support/RendersFolder.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

// Renders the dialogs straight from their models, without GuardianDialogs. It adds a helper that
// settles, checks and saves a render, a Turkish text lookup, sample rules for the task sheet and
// scripted task templates.
class GuardianDialogsRenders : public GuardianPair
{
protected:
    // Shows the widget, flushes posted events four times, checks that every child fits through
    // expectEverythingFits, then grabs it into the renders folder. For example, the name
    // "rule_step1_tr" is saved as guardian_dialog_rule_step1_tr.png. A failed save stops the test.
    static void save(QWidget &sheet, const QString &name)
    {
        sheet.show();
        // A layout request can lead to another (a grid grown, then its
        // scroll area): let them all settle before drawing.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        test::expectEverythingFits(&sheet, name);
        const QString file = QDir(rendersFolder()).filePath(u"guardian_dialog_"_s + name + u".png"_s);
        ASSERT_TRUE(sheet.grab().save(file)) << file.toStdString();
    }

    // The Turkish LocalizationManager is a function-local static, so it is loaded once, from the
    // module's i18n folder with the C locale, and every lookup returned shares it. The lambda
    // needs no capture to reach it.
    static TextLookup turkish()
    {
        static const LocalizationManager tr(ResourceBundle::module().resourcePath(u"i18n"_s), u"tr"_s, QLocale::c());
        return TextLookup([](const QString &key, const TextLookup::Params &params) { return tr.t(key, params); });
    }

    // The four rules cover a category with no name, a category with a custom name holding markup
    // tags, a disabled rule, and a rule with neither category nor name.
    static QList<GuardianBlockRule> rules()
    {
        const auto make
            = [](const char *id, std::optional<QString> category, std::optional<QString> name, bool enabled) {
                  GuardianBlockRule rule;
                  rule.id = QString::fromLatin1(id);
                  rule.category = std::move(category);
                  rule.customName = std::move(name);
                  rule.enabled = enabled;
                  return rule;
              };
        return {make("r1", u"social_media"_s, std::nullopt, true), make("r2", u"gaming"_s, u"<b>Evenings</b>"_s, true),
                make("r3", u"news"_s, std::nullopt, false), make("r4", std::nullopt, std::nullopt, true)};
    }

    // The three templates vary the reward (150, 0 and 30 minutes), the description (one filled,
    // two empty) and the title length. The call is made in each loop pass, before that pass's
    // model is built.
    void scriptTemplates()
    {
        backend.script("GET", u"/tasks/templates"_s,
                       DevReply::json(QJsonDocument::fromJson(R"([
            {"emoji":"📚","title":"Read for an hour","description":"Any book","rewardMinutes":150,"category":"learning"},
            {"emoji":"🧹","title":"Tidy your room","description":"","rewardMinutes":0,"category":"home"},
            {"emoji":"🏃","title":"Go for a run and come back before the street lights come on","description":"",
             "rewardMinutes":30,"category":"health"}])")
                                          .array()));
    }
};

TEST_F(GuardianDialogsRenders, RuleSheet)
{
    // Each pass builds its own model and sheet. The model is declared first, so it is destroyed
    // after the sheet that holds a reference to it.
    for (const bool inTurkish : {false, true}) {
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        GuardianRuleSheetModel model(
            {*parentApi, installed, connectionId, {}, inTurkish ? turkish() : TextLookup::translated()});
        GuardianRuleSheet sheet(model);
        save(sheet, u"rule_step1"_s + suffix);
        // A custom category whose name contains markup tags.
        model.chooseCategory(u"custom"_s);
        model.setCustomName(u"Late <b>evenings</b>"_s);
        save(sheet, u"rule_custom"_s + suffix);
        model.next();
        model.toggleApp(u"org.mozilla.firefox"_s);
        model.toggleApp(u"code"_s);
        save(sheet, u"rule_apps"_s + suffix);
        model.chooseMode(u"domains"_s);
        // The domains text mixes surrounding blanks, upper case and an empty line.
        model.setCustomDomains(u"casino.example\n  Bet.example  \n\nwww.poker.example"_s);
        save(sheet, u"rule_domains"_s + suffix);
    }
}

// The guardian's lines are judged as the rule editor's are: a line that is no
// website is marked and said under the editor (cut short inside the sheet,
// whole in its tooltip); Create stays pressable and leads back to it.
TEST_F(GuardianDialogsRenders, RuleSheetMarksWhatIsNoWebsite)
{
    // The line is 300 characters long: 150 'w', then '!', then 149 'w'. The '!' keeps it from
    // being a website, and its length tests the message being cut short in the sheet while staying
    // whole in the tooltip.
    const QString longLine = QString(150, u'w') + u'!' + QString(149, u'w');
    for (const bool inTurkish : {false, true}) {
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        GuardianRuleSheetModel model(
            {*parentApi, installed, connectionId, {}, inTurkish ? turkish() : TextLookup::translated()});
        GuardianRuleSheet sheet(model);
        model.next();
        model.chooseMode(u"domains"_s);
        model.setCustomDomains(u"casino.example\nhttp://\n"_s + longLine);
        save(sheet, u"rule_domains_problem"_s + suffix);
        auto *editor = sheet.findChild<WebsiteEditor *>(u"domains"_s);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->invalidLines(), (QList<int>{1, 2}));
        auto *line = sheet.findChild<QLabel *>(u"websitesError"_s);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        // The message label's rectangle, mapped into the sheet's coordinates, must lie inside the
        // sheet.
        EXPECT_TRUE(sheet.rect().contains(QRect(line->mapTo(&sheet, QPoint(0, 0)), line->size())));
        // The tooltip lists the invalid lines whole, joined by ", ".
        EXPECT_TRUE(line->toolTip().contains(u"http://, "_s + longLine)) << line->toolTip().toStdString();
        auto *create = sheet.findChild<QAbstractButton *>(u"create"_s);
        EXPECT_TRUE(create->isEnabled());

        // Both lines are now valid, including one that starts with a scheme; processing events
        // lets the editor and the label catch up.
        model.setCustomDomains(u"casino.example\nhttp://poker.example"_s);
        QCoreApplication::processEvents();
        EXPECT_TRUE(editor->invalidLines().isEmpty());
        EXPECT_FALSE(line->isVisible());
        EXPECT_TRUE(create->isEnabled());
    }
}

TEST_F(GuardianDialogsRenders, RuleSheetCreatingAndFailed)
{
    // The create fails with status 500, so the second render shows the failure state.
    backend.script("POST", u"/guardian/connections/%1/rules"_s.arg(connectionId),
                   DevReply::error(500, u"The rules store is down"_s));
    GuardianRuleSheetModel model({*parentApi, installed, connectionId, {}, TextLookup::translated()});
    QSignalSpy ended(&model, &GuardianRuleSheetModel::workEnded);
    GuardianRuleSheet sheet(model);
    model.next();
    model.toggleApp(u"org.gnome.nautilus"_s);
    model.create();
    // This render is taken right after create, while the request is still in flight; the next one
    // waits for workEnded.
    save(sheet, u"rule_creating"_s);
    QM_ASSERT_EVENTUALLY(ended.count() == 1, 10000);
    save(sheet, u"rule_failure"_s);
}

TEST_F(GuardianDialogsRenders, TaskSheet)
{
    for (const bool inTurkish : {false, true}) {
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        scriptTemplates();
        GuardianTaskSheetModel model(
            {*parentApi, connectionId, rules(), {}, inTurkish ? turkish() : TextLookup::translated()});
        GuardianTaskSheet sheet(model);
        // Waits until all three scripted templates are in the model before the first render.
        QM_ASSERT_EVENTUALLY(model.content().templates.size() == 3, 10000);
        save(sheet, u"task"_s + suffix);
        model.toggleTemplates();
        save(sheet, u"task_templates"_s + suffix);
        model.chooseTemplate(0);
        model.setEmoji(u"\U0001F4DA"_s);
        model.setRequiresProof(true);
        model.chooseUnlockRule(u"r2"_s);
        // The switch slides to its new side before it is drawn.
        auto *proof = sheet.findChild<QMSwitch *>(u"proof"_s);
        // The render waits up to two seconds for the switch's knob to reach the on side.
        QM_ASSERT_EVENTUALLY(proof->knobPosition() == 1.0, 2000);
        save(sheet, u"task_filled"_s + suffix);
    }
}

TEST_F(GuardianDialogsRenders, IllustrationPicker)
{
    for (const bool inTurkish : {false, true}) {
        const QString suffix = inTurkish ? u"_tr"_s : QString();
        GuardianIllustrationPickerModel model(
            {*parentApi, connectionId, u"ill-nature"_s, {}, inTurkish ? turkish() : TextLookup::translated()});
        GuardianIllustrationPicker picker(model);
        // The first render is taken straight after the model is built, before the illustrations
        // arrive.
        save(picker, u"picker_loading"_s + suffix);
        // Waits until there is more than one tile before rendering the list.
        QM_ASSERT_EVENTUALLY(model.content().tiles.size() > 1, 10000);
        save(picker, u"picker"_s + suffix);
        // An empty key is the automatic choice.
        model.choose(QString());
        save(picker, u"picker_automatic"_s + suffix);
    }
}

TEST_F(GuardianDialogsRenders, IllustrationPickerPlaceholderAndFailure)
{
    // The scripted list holds an ordinary key, a key shaped as a file path, and the picker's
    // current key under a long name.
    backend.script("GET", u"/guardian/illustrations"_s,
                   DevReply::json(QJsonDocument::fromJson(R"([
        {"key":"ill-reading","name":"Reading","category":"calm"},
        {"key":"../../etc/passwd","name":"Not a picture","category":"x"},
        {"key":"ill-retired","name":"A retired picture with a very long name indeed","category":"x"}])")
                                      .array()));
    GuardianIllustrationPickerModel model({*parentApi, connectionId, u"ill-retired"_s, {}, TextLookup::translated()});
    QSignalSpy ended(&model, &GuardianIllustrationPickerModel::workEnded);
    GuardianIllustrationPicker picker(model);
    // The picker waits for its four tiles, then saves; the render is taken once workEnded has
    // fired once.
    QM_ASSERT_EVENTUALLY(model.content().tiles.size() == 4, 10000);
    model.save();
    QM_ASSERT_EVENTUALLY(ended.count() == 1, 10000);
    save(picker, u"picker_failure"_s);
}

} // namespace

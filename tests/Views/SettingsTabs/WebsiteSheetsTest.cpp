// The three sheets that take websites one per line treat a line that is no
// website alike: their main button stays pressable, and pressed over such a
// line it selects the line for the keyboard, with the reason under the
// editor, and nothing goes on; a line typed on the other tab or mode plays
// no part in the button or in the applications' pane.
#include "App/Screens/GuardianDialogs.h"
#include "App/Screens/Sheets.h"
#include "Views/GuardianDashboardView/GuardianRuleSheet.h"
#include "Views/SettingsTabs/CreateRuleSheet.h"
#include "Views/SettingsTabs/QuickBlockSheet.h"

#include "RuleSheetShell.h"

#include "DesignSystem/Components/QMGradientButton.h"
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetModel.h"
#include "Views/Kit/AppPicker.h"
#include "Views/Kit/StepIndicator.h"
#include "Views/Kit/WebsiteEditor.h"
#include "support/CaseNames.h"
#include "support/Eventually.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTest>

#include <functional>
#include <ostream>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

enum class SheetKind { ruleEditor, quickBlock, guardianRuleSheet };

// What one case types and where it presses.
struct Typed
{
    const char *name;
    QStringList lines;
    // The applications shown with one ticked when the main button is
    // pressed, the websites typed before.
    bool fromApps = false;
};

// What the sheet shows and does.
struct Seen
{
    bool enabled = true;
    // The reason is on screen before the press.
    bool reasonShown = false;
    // Next took the editor to its last step, Start started the session,
    // Create sent the rule.
    bool wentOn = false;
    // The line selected for the keyboard after the press; none: no line.
    const char16_t *selected = nullptr;
};

struct Case
{
    SheetKind sheet;
    Typed typed;
    Seen seen;
};

const Typed kGoodList{"a good list", {u"news.example"_s, u"https://Mail.example/inbox"_s}};
const Typed kBadLine{"a list with a bad line", {u"news.example"_s, u"not a site"_s, u"mail.example"_s}};
const Typed kOtherTabsBadLine{"the other tab's bad line", {u"news.example"_s, u"not a site"_s}, true};

const Case kCases[] = {
    {SheetKind::ruleEditor, kGoodList, {.wentOn = true}},
    {SheetKind::ruleEditor, kBadLine, {.reasonShown = true, .selected = u"not a site"}},
    {SheetKind::ruleEditor, kOtherTabsBadLine, {.wentOn = true}},
    {SheetKind::quickBlock, kGoodList, {.wentOn = true}},
    {SheetKind::quickBlock, kBadLine, {.reasonShown = true, .selected = u"not a site"}},
    // The websites go with the session whichever tab shows: Start leads to
    // the line rather than leave it out.
    {SheetKind::quickBlock, kOtherTabsBadLine, {.selected = u"not a site"}},
    {SheetKind::guardianRuleSheet, kGoodList, {.wentOn = true}},
    {SheetKind::guardianRuleSheet, kBadLine, {.reasonShown = true, .selected = u"not a site"}},
    // Only the mode shown is sent.
    {SheetKind::guardianRuleSheet, kOtherTabsBadLine, {.wentOn = true}},
};

const char *nameOf(SheetKind sheet)
{
    switch (sheet) {
    case SheetKind::ruleEditor:
        return "rule editor";
    case SheetKind::quickBlock:
        return "quick block";
    case SheetKind::guardianRuleSheet:
        return "guardian rule sheet";
    }
    return "sheet";
}

void PrintTo(const Case &c, std::ostream *out)
{
    *out << nameOf(c.sheet) << ", " << c.typed.name;
}

const QString kConnection = u"connection-1"_s;

class WebsiteSheets : public RuleSheetShellTest, public testing::WithParamInterface<Case>
{
protected:
    void TearDown() override
    {
        if (m_sheet)
            m_sheet->close();
        flushDeletes();
        RuleSheetShellTest::TearDown();
    }

    // The sheet open on the step that takes websites.
    QWidget *open(SheetKind kind)
    {
        switch (kind) {
        case SheetKind::ruleEditor:
            m_sheet = Sheets::presentCreateRule(context(), nullptr);
            click("categoryNext");
            break;
        case SheetKind::quickBlock:
            m_sheet = Sheets::presentQuickBlock(context(), nullptr);
            break;
        case SheetKind::guardianRuleSheet:
            m_host.resize(800, 700);
            m_host.show();
            m_sheet = GuardianDialogs::openRuleSheet(
                &m_host, &m_owner, *api, installed, kConnection, [] {}, TextLookup::translated());
            click("next");
            break;
        }
        return m_sheet;
    }

    static const char *websitesChip(SheetKind kind) { return kind == SheetKind::quickBlock ? "tab_1" : "mode_domains"; }
    static const char *appsChip(SheetKind kind) { return kind == SheetKind::quickBlock ? "tab_0" : "mode_apps"; }
    static const char *mainButton(SheetKind kind)
    {
        switch (kind) {
        case SheetKind::ruleEditor:
            return "contentNext";
        case SheetKind::quickBlock:
            return "start";
        case SheetKind::guardianRuleSheet:
            return "create";
        }
        return "";
    }

    template <typename T = QAbstractButton>
    T *find(const char *name)
    {
        T *found = m_sheet->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char *name) { QTest::mouseClick(find(name), Qt::LeftButton); }

    void tickFirefox()
    {
        QListView *list = m_sheet->findChild<AppPicker *>()->list();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString() == u"Firefox"_s)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        }
    }

    static void type(WebsiteEditor *editor, const QStringList &lines)
    {
        editor->setFocus();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor, Qt::Key_Return);
            QTest::keyClicks(editor, lines.at(i));
        }
    }

    // Whether the press went on, as each sheet shows it.
    bool wentOn(SheetKind kind)
    {
        switch (kind) {
        case SheetKind::ruleEditor:
            return find<StepIndicator>("steps")->filled() == 3;
        case SheetKind::quickBlock:
            return monitor.activeQuickBlock().has_value();
        case SheetKind::guardianRuleSheet: {
            // A rule sent is on its way from the press on; the backend
            // counts it once it arrives.
            const bool sending = m_owner.findChild<GuardianRuleSheetModel *>()->input().isCreating;
            if (sending)
                QM_EXPECT_EVENTUALLY(
                    backend.requestCount("POST", u"/guardian/connections/"_s + kConnection + u"/rules"_s) == 1, 10000);
            return sending;
        }
        }
        return false;
    }

    QObject m_owner;
    QWidget m_host;
    QPointer<QWidget> m_sheet;
};

TEST_P(WebsiteSheets, TheMainButtonLeadsToALineThatIsNoWebsite)
{
    const Case &c = GetParam();
    open(c.sheet);
    click(websitesChip(c.sheet));
    auto *editor = find<WebsiteEditor>(c.sheet == SheetKind::guardianRuleSheet ? "domains" : "websites");
    ASSERT_TRUE(editor->isVisible());
    type(editor, c.typed.lines);
    if (c.typed.fromApps) {
        click(appsChip(c.sheet));
        tickFirefox();
    }
    auto *button = find<QMGradientButton>(mainButton(c.sheet));
    auto *reason = find<QLabel>("websitesError");

    EXPECT_EQ(button->isEnabled(), c.seen.enabled);
    EXPECT_EQ(reason->isVisible(), c.seen.reasonShown);
    if (c.typed.fromApps)
        EXPECT_TRUE(m_sheet->findChild<AppPicker *>()->isVisible());

    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(wentOn(c.sheet), c.seen.wentOn);
    if (c.seen.selected) {
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(reason->isVisible());
        EXPECT_EQ(m_sheet->focusWidget(), editor);
        EXPECT_EQ(editor->textCursor().selectedText(), QString::fromUtf16(c.seen.selected));
    } else {
        EXPECT_FALSE(editor->textCursor().hasSelection());
    }
    // A press that did not go on sent nothing.
    if (!c.seen.wentOn) {
        EXPECT_FALSE(monitor.activeQuickBlock().has_value());
        EXPECT_EQ(backend.requestCount("POST", u"/guardian/connections/"_s + kConnection + u"/rules"_s), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WebsiteSheets, testing::ValuesIn(kCases), [](const auto &info) {
    return caseName(std::string(nameOf(info.param.sheet)) + " " + info.param.typed.name);
});

} // namespace

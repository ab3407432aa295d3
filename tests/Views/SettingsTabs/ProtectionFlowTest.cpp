// The protection tab on real widgets over the store and the development
// backend: what a user does with their rules, and what the engine then holds.

#include "App/Screens/SettingsScreens.h"
#include "App/Screens/ShellContext.h"
#include "DesignSystem/Components/QMButton.h"
#include "DesignSystem/Components/QMCapsuleChip.h"
#include "DesignSystem/Components/QMGradientButton.h"
#include "Models/Json.h"
#include "Platform/AppEvents.h"
#include "ViewModels/SettingsTabs/ProtectionTabModel.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "Views/SettingsTabs/CreateRuleSheet.h"
#include "Views/SettingsTabs/ProtectionTab.h"
#include "Views/SettingsTabs/QuickBlockSheet.h"
#include "Views/SettingsTabs/RuleList.h"
#include "Views/SettingsTabs/RuleRow.h"
#include "Views/SettingsWindow/SettingsPages.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include "AppState/AppStateFixture.h"
#include "support/Eventually.h"
#include "support/FakeDesktopActions.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qm;
using namespace Qt::Literals::StringLiterals;
using qm::dev::DevReply;

namespace {

// An enabled custom rule that blocks one macOS app by its bundle id, with the "permanent" unblock
// policy.
BlockRule appRule(const QString &id, const QString &name, const QString &app)
{
    BlockRule r;
    r.id = id;
    r.category = u"custom"_s;
    r.customName = name;
    r.enabled = true;
    r.unblockPolicy = u"permanent"_s;
    r.customApps = AppInfoMap{{u"macos"_s, {AppInfo{.bundleId = app, .name = name}}}};
    return r;
}

BlockRule siteRule(const QString &id, const QString &name, QStringList domains)
{
    BlockRule r;
    r.id = id;
    r.category = u"custom"_s;
    r.customName = name;
    r.enabled = true;
    r.unblockPolicy = u"cooldown"_s;
    r.cooldownHours = 24;
    r.customDomains = std::move(domains);
    return r;
}

class ProtectionFlow : public test::AppStateTest
{
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        signIn();
        // The context's tab-opening callback does nothing here, so any change of tab has to come
        // through AppEvents.
        m_context = std::make_unique<ShellContext>(
            ShellContext{state(), deps().services, desktop, [](SettingsTab::Tag) {}, TextLookup::translated()});
    }

    // The rules, on the backend and loaded into the store.
    void haveRules(const QList<BlockRule> &rules)
    {
        // Each rule is created on the backend, the store gets the same list, and blocking is
        // synced so the monitor holds their apps. The request log is then cleared so later counts
        // start at zero.
        for (const BlockRule &rule : rules)
            test::run(api->createBlockRule(rule));
        state().setBlockRules(rules);
        state().syncBlockingState();
        backend.clearRequests();
    }

    QStringList rulesOnBackend() const
    {
        QStringList ids;
        // Read back from the backend through the API, not from the store.
        const QList<BlockRule> rules = test::run(api->getBlockRules());
        for (const BlockRule &r : rules)
            ids << r.id;
        return ids;
    }

    QStringList rulesInStore()
    {
        QStringList ids;
        for (const BlockRule &r : state().blockRules())
            ids << r.id;
        return ids;
    }

    // The tab as tag 3 of the main window makes it, shown.
    std::unique_ptr<ProtectionTab> shownTab()
    {
        // Made by the same page maker as the main window. On a widget of another type, the test
        // fails and gets back a null pointer.
        QWidget *made = standardSettingsPages(*m_context).make(int(SettingsTab::Tag::Protection));
        std::unique_ptr<ProtectionTab> tab(qobject_cast<ProtectionTab *>(made));
        EXPECT_NE(tab, nullptr);
        if (!tab)
            return tab;
        tab->resize(760, 640);
        tab->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        return tab;
    }

    // Presses the row's trash button, then the confirmation's button.
    static void confirm(RuleRow *row, const char *button)
    {
        // The trash button opens a box named "deleteConfirmation" as the row's child. The choice
        // is found by its object name, "cancelButton" or "deleteButton".
        QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
        auto *box = row->findChild<QMessageBox *>(u"deleteConfirmation"_s);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        auto *choice = box->findChild<QPushButton *>(QLatin1String(button));
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice, Qt::LeftButton);
    }

    test::FakeDesktopActions desktop;
    std::unique_ptr<ShellContext> m_context;
};

} // namespace

TEST_F(ProtectionFlow, EmptyThenRulesExpandCancelAndDelete)
{
    auto tab = shownTab();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->emptyState()->isVisible());
    EXPECT_FALSE(tab->ruleList()->isVisible());

    // Rules arrive after the tab is shown; the tab follows the store without being made again.
    haveRules({appRule(u"r-game"_s, u"Games"_s, u"org.example.game"_s),
               siteRule(u"r-news"_s, u"News"_s, {u"news.example"_s})});
    EXPECT_FALSE(tab->emptyState()->isVisible());
    ASSERT_EQ(tab->ruleList()->ids(), (QStringList{u"r-game"_s, u"r-news"_s}));
    EXPECT_TRUE(monitor.customBlockedBundleIds().contains(u"org.example.game"_s));

    // Opening one row leaves the other closed.
    RuleRow *games = tab->ruleList()->row(0);
    RuleRow *news = tab->ruleList()->row(1);
    // Clicked at (20, 20), inside the header.
    QTest::mouseClick(news->header(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(news->isExpanded());
    ASSERT_NE(news->detail(), nullptr);
    EXPECT_TRUE(news->detail()->isVisible());
    EXPECT_FALSE(games->isExpanded());

    // Cancel leaves everything as it was.
    confirm(games, "cancelButton");
    // Cancelling sends no DELETE and keeps both rules in the store.
    QCoreApplication::processEvents();
    EXPECT_EQ(rulesInStore(), (QStringList{u"r-game"_s, u"r-news"_s}));
    EXPECT_EQ(backend.requestCount("DELETE", u"/block-rules/r-game"_s), 0);

    // Delete: gone from the tab and the engine at once, then from the backend.
    QPointer<RuleRow> gone = games;
    // The row leaves the list and the engine before the backend answers. The row object itself is
    // deleted later.
    confirm(games, "deleteButton");
    EXPECT_EQ(tab->ruleList()->ids(), QStringList{u"r-news"_s});
    EXPECT_FALSE(monitor.customBlockedBundleIds().contains(u"org.example.game"_s));
    QM_ASSERT_EVENTUALLY(backend.requestCount("DELETE", u"/block-rules/r-game"_s) == 1, 10000);
    QM_EXPECT_EVENTUALLY(gone.isNull(), 5000);
    EXPECT_EQ(rulesOnBackend(), QStringList{u"r-news"_s});
    // The other row was left alone, still open.
    EXPECT_EQ(tab->ruleList()->row(0), news);
    EXPECT_TRUE(news->isExpanded());
    EXPECT_FALSE(tab->errorLabel()->isVisible());
}

TEST_F(ProtectionFlow, AFailedDeletionPutsTheRuleBackWithTheError)
{
    haveRules({appRule(u"r-a"_s, u"Alpha"_s, u"org.example.alpha"_s),
               appRule(u"r-b"_s, u"Beta"_s, u"org.example.beta"_s),
               siteRule(u"r-c"_s, u"Gamma"_s, {u"gamma.example"_s})});
    auto tab = shownTab();
    ASSERT_TRUE(tab);
    // Only r-b's deletion is made to fail, with 500.
    backend.script("DELETE", u"/block-rules/r-b"_s, DevReply::error(500, u"Database unavailable"_s));

    confirm(tab->ruleList()->row(1), "deleteButton");
    // Gone at once, though its deletion will fail.
    EXPECT_EQ(tab->ruleList()->ids(), (QStringList{u"r-a"_s, u"r-c"_s}));
    EXPECT_FALSE(monitor.customBlockedBundleIds().contains(u"org.example.beta"_s));

    // Back at its place, blocking again, and the tab says why.
    QM_ASSERT_EVENTUALLY(rulesInStore().size() == 3, 10000);
    EXPECT_EQ(rulesInStore(), (QStringList{u"r-a"_s, u"r-b"_s, u"r-c"_s}));
    EXPECT_EQ(tab->ruleList()->ids(), (QStringList{u"r-a"_s, u"r-b"_s, u"r-c"_s}));
    EXPECT_TRUE(monitor.customBlockedBundleIds().contains(u"org.example.beta"_s));
    EXPECT_TRUE(tab->errorLabel()->isVisible());
    EXPECT_TRUE(tab->errorLabel()->text().contains(u"Database unavailable"_s))
        << tab->errorLabel()->text().toStdString();
    // Plain text, so any markup in the backend's message is shown as it stands.
    EXPECT_EQ(tab->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(rulesOnBackend(), (QStringList{u"r-a"_s, u"r-b"_s, u"r-c"_s}));

    // A later deletion clears the message; 404 (already gone) is success.
    backend.script("DELETE", u"/block-rules/r-a"_s, DevReply::error(404, u"Not found"_s));
    confirm(tab->ruleList()->row(0), "deleteButton");
    EXPECT_FALSE(tab->errorLabel()->isVisible());
    QM_ASSERT_EVENTUALLY(backend.requestCount("DELETE", u"/block-rules/r-a"_s) == 1, 10000);
    // One more API round trip is awaited before the store is read.
    test::run(api->getBlockRules());
    EXPECT_EQ(rulesInStore(), (QStringList{u"r-b"_s, u"r-c"_s}));
    EXPECT_FALSE(tab->errorLabel()->isVisible());
}

TEST_F(ProtectionFlow, ADeletionHeldWhileTheTabIsLeftStillCompletes)
{
    haveRules(
        {appRule(u"r-a"_s, u"Alpha"_s, u"org.example.alpha"_s), appRule(u"r-b"_s, u"Beta"_s, u"org.example.beta"_s)});
    std::unique_ptr<SettingsWindow> owned(makeSettingsWindow(*m_context, SettingsTab::Tag::Protection));
    SettingsWindow &window = *owned;
    window.resize(900, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *tab = qobject_cast<ProtectionTab *>(window.shownTab());
    ASSERT_NE(tab, nullptr);

    // One deletion is refused, one goes through; both replies wait.
    backend.script("DELETE", u"/block-rules/r-a"_s, DevReply::error(500, u"Try later"_s).heldBack());
    backend.script("DELETE", u"/block-rules/r-b"_s, DevReply::json(QJsonObject{{u"ok"_s, true}}).heldBack());
    confirm(tab->ruleList()->row(0), "deleteButton");
    // After the first deletion, r-b has moved up to row 0, so row 0 is confirmed twice.
    confirm(tab->ruleList()->row(0), "deleteButton");
    EXPECT_TRUE(rulesInStore().isEmpty());
    QM_ASSERT_EVENTUALLY(backend.requestCount("DELETE", u"/block-rules/r-a"_s) == 1
                             && backend.requestCount("DELETE", u"/block-rules/r-b"_s) == 1,
                         10000);

    // To a tab that leaves the store alone (the dashboard would refresh it).
    emit AppEvents::shared().qmNavigateToTab(int(SettingsTab::Tag::Schedule));
    // Deferred deletes are run, so the protection tab is destroyed before the replies arrive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window.findChild<ProtectionTab *>(), nullptr);

    backend.releaseHeld();
    // With no tab left, the replies still reach the store: r-a comes back and blocks its app
    // again, and r-b stays gone.
    QM_ASSERT_EVENTUALLY(rulesInStore() == QStringList{u"r-a"_s}, 10000);
    EXPECT_TRUE(monitor.customBlockedBundleIds().contains(u"org.example.alpha"_s));
    EXPECT_FALSE(monitor.customBlockedBundleIds().contains(u"org.example.beta"_s));
}

TEST_F(ProtectionFlow, QuickBlockRequestsOpenOneSheetOnlyWhileTheTabExists)
{
    // Counts the calls to the sheet maker, that is, how many quick-block sheets are made.
    int made = 0;
    // The model is built directly, and its quick-block sheet is a plain QDialog named
    // "quickBlockSheet".
    ProtectionTabModel *model = new ProtectionTabModel(
        {state(), monitor, AppEvents::shared(), clock, scheduler, {}, TextLookup::translated()});
    auto tab
        = std::make_unique<ProtectionTab>(*model, ProtectionTab::Sheets{{}, [&made](QWidget *parent) {
                                                                            ++made;
                                                                            auto *sheet = new QDialog(parent);
                                                                            sheet->setObjectName(u"quickBlockSheet"_s);
                                                                            return sheet;
                                                                        }});
    // Parented to the tab, so resetting the tab removes the model too.
    model->setParent(tab.get());
    tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    EXPECT_FALSE(tab->addRuleButton()->isEnabled());

    emit AppEvents::shared().qmShowQuickBlock();
    ASSERT_NE(tab->quickBlockSheet(), nullptr);
    EXPECT_TRUE(tab->quickBlockSheet()->isVisible());
    EXPECT_EQ(tab->quickBlockSheet()->windowModality(), Qt::WindowModal);
    // A second request raises the one open.
    emit AppEvents::shared().qmShowQuickBlock();
    // The second request made no new sheet.
    EXPECT_EQ(made, 1);

    tab->quickBlockSheet()->close();
    // Once deferred deletes run, the closed sheet is gone and the tab's pointer to it is null; the
    // quick-block button then makes a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tab->quickBlockSheet(), nullptr);
    QTest::mouseClick(tab->quickBlockButton(), Qt::LeftButton);
    EXPECT_EQ(made, 2);
    tab->quickBlockSheet()->close();

    // With the tab destroyed, a request makes no sheet: the count stays at 2.
    tab.reset();
    emit AppEvents::shared().qmShowQuickBlock();
    EXPECT_EQ(made, 2);
}

TEST_F(ProtectionFlow, EndStopsTheQuickBlockAndHidesItsCard)
{
    auto tab = shownTab();
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->quickBlockCard()->isVisible());
    // A quick block of one app for 25 minutes shows the card and its remaining line.
    monitor.startQuickBlock({u"org.example.game"_s}, {}, 25);
    EXPECT_TRUE(tab->quickBlockCard()->isVisible());
    EXPECT_EQ(tab->findChild<QLabel *>(u"remainingLine"_s)->text(), u"1 apps \u00B7 25m remaining"_s);

    QTest::mouseClick(tab->endButton(), Qt::LeftButton);
    EXPECT_FALSE(monitor.activeQuickBlock());
    EXPECT_FALSE(tab->quickBlockCard()->isVisible());
    // Ending it with the button posts no notification.
    EXPECT_TRUE(notifier.posted.isEmpty());
}

TEST_F(ProtectionFlow, AddRuleThroughTheEditorListsTheNewRuleLast)
{
    haveRules({appRule(u"r-a"_s, u"Alpha"_s, u"org.example.alpha"_s)});
    auto tab = shownTab();
    ASSERT_TRUE(tab);

    // Walks the editor: the news category, next, websites mode, one domain typed in, next, then
    // create.
    QTest::mouseClick(tab->addRuleButton(), Qt::LeftButton);
    QPointer<CreateRuleSheet> sheet = qobject_cast<CreateRuleSheet *>(tab->createRuleSheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    const auto click = [&sheet](const char *name) {
        auto *button = sheet->findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    click("category_news");
    click("categoryNext");
    click("mode_domains");
    auto *websites = sheet->findChild<QPlainTextEdit *>(u"websites"_s);
    ASSERT_NE(websites, nullptr);
    QTest::keyClicks(websites, u"news.example"_s);
    click("contentNext");
    click("create");

    // After create, the sheet may be deleted or only hidden; either passes.
    QM_ASSERT_EVENTUALLY(sheet.isNull() || !sheet->isVisible(), 10000);
    ASSERT_EQ(state().blockRules().size(), 2);
    // The id comes from the backend; the new rule is listed last, collapsed, and is on the backend
    // too.
    const QString created = state().blockRules().last().id;
    EXPECT_NE(created, u"r-a"_s);
    EXPECT_EQ(tab->ruleList()->ids(), (QStringList{u"r-a"_s, created}));
    RuleRow *row = tab->ruleList()->rowFor(created);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isExpanded());
    EXPECT_EQ(rulesOnBackend(), (QStringList{u"r-a"_s, created}));
}

TEST_F(ProtectionFlow, QuickBlockRequestOpensTheRealSheetOnce)
{
    // Counts visible top-level QuickBlockSheet windows across the application, not just the tab's
    // children.
    const auto openSheets = [] {
        int open = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            open += qobject_cast<QuickBlockSheet *>(widget) && widget->isVisible() ? 1 : 0;
        return open;
    };
    auto tab = shownTab();
    ASSERT_TRUE(tab);
    emit AppEvents::shared().qmShowQuickBlock();
    QPointer<QuickBlockSheet> sheet = qobject_cast<QuickBlockSheet *>(tab->quickBlockSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // A second request keeps the same sheet, and only one is open.
    emit AppEvents::shared().qmShowQuickBlock();
    EXPECT_EQ(tab->quickBlockSheet(), sheet.data());
    EXPECT_EQ(openSheets(), 1);

    auto *cancel = sheet->findChild<QAbstractButton *>(u"cancel"_s);
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Cancel deletes the sheet on the deferred-delete pass and starts no quick block.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    EXPECT_FALSE(monitor.activeQuickBlock().has_value());

    tab.reset();
    // After the tab is gone, a request opens no sheet.
    emit AppEvents::shared().qmShowQuickBlock();
    EXPECT_EQ(openSheets(), 0);
}

/*
 * Drives the guardian tab for two people, a kid and a parent, each holding a real model and view
 * against the backend from TwoUserTest. Tab builds a tab the way the window does and parents the
 * model to the view. The tests follow the sharing flow: the kid makes a code, the parent links
 * with it, both sides refresh to see the link, and the parent's API changes the flexibility mode
 * or the data. Since every request finishes later, each step waits with QM_ASSERT_EVENTUALLY
 * before it checks what the views show. Two tests save renders of the tab and of a filled card.
 */
#include "ViewModels/GuardianDashboardView/GuardianDashboardModel.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"
#include "Views/GuardianDashboardView/GuardianCardSections.h"
#include "Views/GuardianDashboardView/GuardianDashboardView.h"
#include "Views/GuardianDashboardView/GuardianUserCard.h"

#include "DesignSystem/Components/QMButton.h"
#include "Models/Vocabulary.h"
#include "Platform/SystemDesktopActions.h"

#include "Views/TabRender.h"
#include "support/TwoUserFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// An ASSERT failing here returns only from click, so the calling test goes on and reports any
// later failures as well.
void click(QWidget *widget)
{
    ASSERT_TRUE(widget);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// One person's guardian tab, made the way the window's maker makes it.
struct Tab
{
    // The model is built from the person's state, API, the store's clock and scheduler, the shared
    // desktop actions and the text lookup. The tab is 760 by 900 unless another size is given.
    Tab(TwoUserTest::Person &who, DesktopActions &desktop, const TextLookup &text = TextLookup::translated(),
        QSize size = {760, 900})
        : model(
            new GuardianDashboardModel({who.state(), who.api(), who.store.clock, who.store.scheduler, desktop, text}))
        , view(new GuardianDashboardView(*model))
        , frame(view, size)
    {
        // With the model parented to the view, it is deleted when the view is.
        model->setParent(view);
    }
    bool loaded() const { return !model->isLoading(); }

    GuardianDashboardModel *model;
    GuardianDashboardView *view;
    TabFrame frame;
};

// One SystemDesktopActions is shared by every tab in a test.
class GuardianTwoUserFlow : public TwoUserTest
{
protected:
    SystemDesktopActions desktop;
};

} // namespace

TEST_F(GuardianTwoUserFlow, KidSharesACodeParentLinksAndEitherSideSeesTheOther)
{
    Tab kidTab(*kid, desktop);
    QM_ASSERT_EVENTUALLY(kidTab.loaded(), 20000);
    // Before any link exists, the kid's tab shows its empty state and no copy button.
    EXPECT_TRUE(kidTab.view->emptyState()->isVisible());
    EXPECT_FALSE(kidTab.view->copyButton()->isVisible());

    // The kid makes a code and copies it.
    QGuiApplication::clipboard()->setText(u"something else"_s);
    click(kidTab.view->generateButton());
    QM_ASSERT_EVENTUALLY(kidTab.model->myCode().has_value(), 20000);
    const QString code = kidTab.model->myCode()->code;
    EXPECT_EQ(kidTab.view->codeLabel()->text(), code);
    click(kidTab.view->copyButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
    // The copy puts only plain text on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{u"text/plain"_s});

    // The parent types it in lower case between blanks and connects.
    Tab parentTab(*parent, desktop);
    QM_ASSERT_EVENTUALLY(parentTab.loaded(), 20000);
    EXPECT_FALSE(parentTab.view->connectButton()->isEnabled());
    // The code is typed in lower case with a blank on each side, and the link still succeeds.
    QTest::keyClicks(parentTab.view->linkField(), u" "_s + code.toLower() + u" "_s);
    ASSERT_TRUE(parentTab.view->connectButton()->isEnabled());
    click(parentTab.view->connectButton());
    // The card is made when the list of users is back, and shown once the
    // whole reload is.
    QM_ASSERT_EVENTUALLY(parentTab.loaded() && parentTab.view->cards().size() == 1, 20000);
    // A successful link clears the field.
    EXPECT_TRUE(parentTab.view->linkField()->text().isEmpty());
    GuardianUserCard *card = parentTab.view->cards().first();
    EXPECT_EQ(card->header()->content().name, u"Kim"_s);
    EXPECT_FALSE(card->expandedContent()->isVisible());
    click(card->header());
    EXPECT_TRUE(card->expandedContent()->isVisible());
    const QString connection = card->model()->user().id;
    // Expanding the card asks for the connection's activity exactly once.
    QM_EXPECT_EVENTUALLY(backend.requestCount("GET", u"/guardian/connections/"_s + connection + u"/activity"_s) == 1,
                         20000);

    // The kid sees the parent among their controllers.
    click(kidTab.view->refreshButton());
    QM_ASSERT_EVENTUALLY(kidTab.view->controllerRows().size() == 1, 20000);
    GuardianControllerRowView *row = kidTab.view->controllerRows().first();
    EXPECT_EQ(row->row().name, u"Pat"_s);
    // Before any settings change, the kid's row offers a disconnect button.
    EXPECT_TRUE(row->disconnectButton());
    EXPECT_TRUE(kidTab.view->controllersSection()->isVisible());

    // Made permanent: a lock, no way out.
    GuardianConnectionSettings permanent;
    permanent.flexibilityMode = QString(vocab::kFlexibilityPermanent);
    run(parent->api().updateConnectionSettings(connection, permanent));
    click(kidTab.view->refreshButton());
    QM_ASSERT_EVENTUALLY(
        kidTab.view->controllerRows().size() == 1 && kidTab.view->controllerRows().first()->showsLock(), 20000);
    // In permanent mode the row shows a lock and has no disconnect button.
    EXPECT_FALSE(kidTab.view->controllerRows().first()->disconnectButton());

    // Flexible again: the kid leaves, and both sides lose the link.
    GuardianConnectionSettings flexible;
    flexible.flexibilityMode = QString(vocab::kFlexibilityFlexible);
    run(parent->api().updateConnectionSettings(connection, flexible));
    click(kidTab.view->refreshButton());
    QM_ASSERT_EVENTUALLY(
        kidTab.view->controllerRows().size() == 1 && kidTab.view->controllerRows().first()->disconnectButton(), 20000);
    click(kidTab.view->controllerRows().first()->disconnectButton());
    QM_ASSERT_EVENTUALLY(kidTab.view->controllerRows().isEmpty(), 20000);
    EXPECT_FALSE(kidTab.view->controllersSection()->isVisible());
    // After disconnecting, the kid's own state holds no sharing connections either.
    EXPECT_TRUE(kid->state().sharingConnections().isEmpty());
    // The empty state shows once the list of users is back; the test ends
    // once the rest of the reload is too, with no request on its way.
    QSignalSpy reloaded(parentTab.model, &GuardianDashboardModel::refreshed);
    click(parentTab.view->refreshButton());
    QM_ASSERT_EVENTUALLY(parentTab.view->emptyState()->isVisible() && reloaded.count() == 1, 20000);
    EXPECT_TRUE(parentTab.view->cards().isEmpty());
}

TEST_F(GuardianTwoUserFlow, AFailedLinkShowsTheMessageUnderTheField)
{
    Tab tab(*parent, desktop);
    QM_ASSERT_EVENTUALLY(tab.loaded(), 20000);
    // The code is text with markup tags; the error label must show it as plain text, and the field
    // keeps what was typed.
    QTest::keyClicks(tab.view->linkField(), u"<b>nope</b>"_s);
    click(tab.view->connectButton());
    QM_ASSERT_EVENTUALLY(tab.view->linkErrorLabel()->isVisible(), 20000);
    EXPECT_EQ(tab.view->linkErrorLabel()->textFormat(), Qt::PlainText);
    // The message ends with the backend's reason; the check allows text before it.
    EXPECT_TRUE(tab.view->linkErrorLabel()->text().endsWith(u"This code is unknown or has expired"_s));
    EXPECT_EQ(tab.view->linkField()->text(), u"<b>nope</b>"_s);
}

// Return in the code field connects as the button does, and a code the
// backend refuses is told in the tab's language from the first word to the
// last.
TEST_F(GuardianTwoUserFlow, ReturnInTheCodeFieldConnectsAndARefusalIsToldInTheTabsLanguage)
{
    Tab tab(*parent, desktop, turkishTexts());
    QM_ASSERT_EVENTUALLY(tab.loaded(), 20000);
    QLineEdit *field = tab.view->linkField();
    field->setFocus();
    QTest::keyClicks(field, u"NOPE42"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QM_ASSERT_EVENTUALLY(tab.view->linkErrorLabel()->isVisible(), 20000);
    const TextLookup turkish = turkishTexts();
    // Both parts of the message, the generic one and the specific one, come from the Turkish
    // table, joined by a single space.
    EXPECT_EQ(tab.view->linkErrorLabel()->text(),
              turkish(u"errors.generic"_s) + u' ' + turkish(u"errors.sharingCodeUnknown"_s));
    // Return sent exactly one link request.
    EXPECT_EQ(backend.requestCount("POST", u"/sharing/link"_s), 1);

    // A real code from the kid then links on Return, which sends a second request and hides the
    // error.
    const SharingCode code = run(kid->api().generateSharingCode());
    field->clear();
    QTest::keyClicks(field, code.code);
    QTest::keyClick(field, Qt::Key_Return);
    QM_ASSERT_EVENTUALLY(tab.loaded() && tab.view->cards().size() == 1, 20000);
    EXPECT_FALSE(tab.view->linkErrorLabel()->isVisible());
    EXPECT_EQ(backend.requestCount("POST", u"/sharing/link"_s), 2);
}

// Renders for review: the empty tab, two cards with one expanded and the
// controllers below, and the same in Turkish.
TEST_F(GuardianTwoUserFlow, Renders)
{
    {
        // The empty tab lives in its own scope, so it is gone before the people and links below
        // are made.
        Tab empty(*parent, desktop, TextLookup::translated(), {760, 640});
        QM_ASSERT_EVENTUALLY(empty.loaded(), 20000);
        empty.frame.render("guardian_empty");
    }
    auto lou = person(u"kid-2"_s, u"lou@example.com"_s, u"lou"_s);
    auto boss = person(u"boss-1"_s, u"ilkay@example.com"_s, u"ilkay"_s);
    // The parent is linked over the kid and lou, and boss is linked over the parent, which gives
    // the parent the one controller row that the loop waits for.
    const QString kidLink = link(*parent, *kid);
    link(*parent, *lou);
    link(*boss, *parent);
    run(parent->api().setDailyLimit(kidLink, 90));
    // The parent also holds a code of its own when the renders are drawn.
    run(parent->api().generateSharingCode());
    for (const auto &[name, text] :
         {std::pair{"guardian_cards", TextLookup::translated()}, std::pair{"guardian_cards_tr", turkishTexts()}}) {
        Tab tab(*parent, desktop, text, {760, 900});
        QM_ASSERT_EVENTUALLY(tab.loaded() && tab.view->controllerRows().size() == 1, 20000);
        // Expands the kid's card and waits 300 ms before the frame is rendered.
        tab.model->toggleExpanded(kidLink);
        QTest::qWait(300);
        tab.frame.render(name);
        // After scrolling to the bottom, only the English pass saves a render of the controllers.
        tab.view->verticalScrollBar()->setValue(tab.view->verticalScrollBar()->maximum());
        if (QLatin1String(name) == "guardian_cards"_L1)
            tab.frame.render("guardian_controllers");
    }
}

// Renders of an expanded card with every section holding data, the
// confirmation of the permanent mode, and the card in Turkish.
TEST_F(GuardianTwoUserFlow, CardRenders)
{
    // Fills every section of the card: two rules (one with a custom name), two tasks (one
    // completed by the kid, one with no emoji and no reward), a daily limit of 90 and a custom
    // block message.
    const QString connection = link(*parent, *kid);
    CreateGuardianRuleBody games;
    games.category = u"gaming"_s;
    run(parent->api().createGuardianRule(connection, games));
    CreateGuardianRuleBody homework;
    homework.category = u"social_media"_s;
    homework.customName = u"Homework time"_s;
    run(parent->api().createGuardianRule(connection, homework));
    CreateTaskBody task;
    task.title = u"Read two chapters"_s;
    task.emoji = u"📚"_s;
    task.rewardMinutes = 20;
    task.repeatType = vocab::kRepeatOnce;
    const QMTask read = run(parent->api().assignGuardianTask(connection, task));
    run(kid->api().completeTask(read.id));
    task.title = u"Tidy the desk"_s;
    task.emoji.reset();
    task.rewardMinutes = 0;
    run(parent->api().assignGuardianTask(connection, task));
    run(parent->api().setDailyLimit(connection, 90));
    GuardianConnectionSettings settings;
    settings.customBlockMessage = u"Homework first, then games!"_s;
    run(parent->api().updateConnectionSettings(connection, settings));

    for (const auto &[name, text] : {std::pair{"guardian_card_sections", TextLookup::translated()},
                                     std::pair{"guardian_card_sections_tr", turkishTexts()}}) {
        // The tab is 1560 high so that the expanded card fits in one render.
        Tab tab(*parent, desktop, text, {760, 1560});
        QM_ASSERT_EVENTUALLY(tab.loaded() && tab.view->cards().size() == 1, 20000);
        tab.model->toggleExpanded(connection);
        GuardianUserCardModel *card = tab.model->card(connection);
        // Waits until the card holds two pending tasks and some activity before drawing.
        QM_ASSERT_EVENTUALLY(card->pendingTasks().size() == 2 && !card->activityEvents().isEmpty(), 20000);
        GuardianCardSections *sections = tab.view->cards().first()->sections();
        ASSERT_TRUE(sections);
        // The sheets are not wired: their entries stay disabled.
        EXPECT_FALSE(sections->addRuleButton()->isEnabled());
        EXPECT_FALSE(sections->assignButton()->isEnabled());
        EXPECT_FALSE(sections->illustrationButton()->isEnabled());
        QTest::qWait(300);
        tab.frame.render(name);
        if (QLatin1String(name) == "guardian_card_sections"_L1) {
            // Pressing the second mode button opens a confirmation, which is grabbed and saved on
            // its own.
            click(sections->modeButtons().at(1));
            QM_ASSERT_EVENTUALLY(sections->modeConfirmation() && sections->modeConfirmation()->isVisible(), 5000);
            QTest::qWait(100);
            const QString file = rendersFolder() + u"/guardian_card_confirmation.png"_s;
            ASSERT_TRUE(sections->modeConfirmation()->grab().save(file));
            // A reload that drops the user while the question is up.
            backend.script("GET", u"/sharing/controlled-users"_s, dev::DevReply::json(QJsonArray{}));
            tab.model->refresh();
            QM_ASSERT_EVENTUALLY(tab.view->cards().isEmpty(), 20000);
            QTest::qWait(100);
        }
    }
}

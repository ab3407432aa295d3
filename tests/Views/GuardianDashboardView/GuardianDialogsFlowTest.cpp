// The guardian's dialogs driven as a parent would, on real widgets against
// the development backend, with the kid's store showing each result.
#include "App/Screens/GuardianDialogs.h"

#include "ViewModels/GuardianDashboardView/GuardianPair.h"

#include "DesignSystem/Components/QMCapsuleChip.h"
#include "Models/Vocabulary.h"
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetModel.h"
#include "Views/GuardianDashboardView/GuardianIllustrationPicker.h"
#include "Views/GuardianDashboardView/GuardianRuleSheet.h"
#include "Views/GuardianDashboardView/GuardianTaskSheet.h"
#include "Views/GuardianDashboardView/IllustrationTile.h"
#include "Views/Kit/AppPicker.h"
#include "support/Eventually.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace qm;
using namespace qm::test;
using namespace qm::dev;
using namespace Qt::Literals::StringLiterals;

namespace {

class GuardianDialogsFlow : public GuardianPair
{
protected:
    void SetUp() override
    {
        GuardianPair::SetUp();
        // The host is 800 by 700, larger than each sheet size the tests assert (480 by 500, 460 by
        // 560 and 520 by 500).
        host.resize(800, 700);
        host.show();
    }

    // find defaults to QAbstractButton, so most callers give only the object name. A miss records
    // a non-fatal failure that names the object and returns nullptr, so the test goes on. Callers
    // that use the result directly, such as ->isEnabled(), assume it was found.
    template <typename T = QAbstractButton>
    static T *find(QWidget *sheet, const QString &name)
    {
        T *found = sheet->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Skips the click when find has already recorded the miss, so a missing button gives one
    // failure and no null dereference.
    static void click(QWidget *sheet, const QString &name)
    {
        if (QAbstractButton *button = find(sheet, name))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    // Matches the display text of each row in column 0 of the picker's list exactly, and clicks
    // the first match through the view. A name with no row records a failure and clicks nothing.
    static void clickApp(AppPicker *picker, const QString &name)
    {
        QListView *list = picker->list();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString() == name) {
                // Item views take mouse input on their viewport, so the click goes there at the
                // centre of the row's visual rectangle, and the selection goes through the view's
                // own mouse handling.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                return;
            }
        }
        ADD_FAILURE() << "no row for " << name.toStdString();
    }

    // The kid's side after a refresh, as their store holds it.
    void refreshKid()
    {
        // Marks the kid's state as authenticated and then runs its refreshData. The assertion
        // stops the test if the refresh left the state offline, because every check that follows
        // reads what this refresh loaded.
        AppStateAccess::setIsAuthenticated(state(), true);
        run(state().refreshData());
        ASSERT_FALSE(state().isOffline());
    }
    // Returns the blockIllustrationKey of the first connection where the kid is the controlled
    // side. That key can itself be empty, which the last check of the first test relies on. A kid
    // with no such connection also gives nullopt, but records a failure first.
    std::optional<QString> kidsIllustration()
    {
        for (const SharingConnection &connection : state().sharingConnections()) {
            if (connection.role == vocab::kRoleControlled)
                return connection.blockIllustrationKey;
        }
        ADD_FAILURE() << "the kid has no guardian";
        return std::nullopt;
    }

    // The host is the parent widget that every sheet opens over.
    QWidget host;
    // owner is the object passed as the owner of each sheet; the cancel test finds the sheet's
    // model among its children.
    QObject owner;
    // Counts calls to the done callback given to the rule and task sheets, once for each
    // successful create.
    int refreshes = 0;
    // Collects each key that the illustration picker passes to its callback; an empty string
    // stands for the automatic picture.
    QStringList selections;
};

TEST_F(GuardianDialogsFlow, TheParentSetsRulesATaskAndTheBlockScreenAndTheKidSeesEach)
{
    // An application rule.
    QPointer<GuardianRuleSheet> rules = GuardianDialogs::openRuleSheet(
        &host, &owner, *parentApi, installed, connectionId, [this] { ++refreshes; }, TextLookup::translated());
    ASSERT_TRUE(rules->isVisible());
    // Each sheet opens window-modal over the host at a fixed size.
    EXPECT_EQ(rules->windowModality(), Qt::WindowModal);
    EXPECT_EQ(rules->size(), QSize(480, 500));
    // Choosing a category and pressing next moves the sheet to its apps step, where the picker is.
    click(rules, u"category_gaming"_s);
    click(rules, u"next"_s);
    clickApp(rules->findChild<AppPicker *>(), u"Firefox"_s);
    click(rules, u"create"_s);
    // After a successful create the sheet deletes itself, so the QPointer turns null; this waits
    // up to ten seconds.
    QM_ASSERT_EVENTUALLY(rules.isNull(), 10000);
    EXPECT_EQ(refreshes, 1);
    refreshKid();
    ASSERT_EQ(state().guardianRulesForMe().size(), 1);
    const GuardianBlockRule apps = state().guardianRulesForMe().at(0);
    EXPECT_EQ(apps.category, u"gaming"_s);
    ASSERT_TRUE(apps.customApps && apps.customApps->contains(u"macos"_s));
    // The Firefox row is stored under the "macos" key with the bundle id org.mozilla.firefox.
    EXPECT_EQ(apps.customApps->value(u"macos"_s).at(0).bundleId, u"org.mozilla.firefox"_s);

    // A website rule.
    rules = GuardianDialogs::openRuleSheet(
        &host, &owner, *parentApi, installed, connectionId, [this] { ++refreshes; }, TextLookup::translated());
    click(rules, u"category_gambling"_s);
    click(rules, u"next"_s);
    // Switches the second step from apps to the website editor.
    click(rules, u"mode_domains"_s);
    auto *domains = find<QPlainTextEdit>(rules, u"domains"_s);
    domains->setFocus();
    // The typed text is "  Casino.example ", a blank line, then "bet.example". The stored list is
    // exactly ["Casino.example", "bet.example"]: blanks are trimmed, the empty line is dropped and
    // the case is kept.
    QTest::keyClicks(domains, u"  Casino.example "_s);
    QTest::keyClick(domains, Qt::Key_Return);
    QTest::keyClick(domains, Qt::Key_Return);
    QTest::keyClicks(domains, u"bet.example"_s);
    click(rules, u"create"_s);
    QM_ASSERT_EVENTUALLY(rules.isNull(), 10000);
    EXPECT_EQ(refreshes, 2);
    refreshKid();
    ASSERT_EQ(state().guardianRulesForMe().size(), 2);
    GuardianBlockRule websites;
    // The rule is looked up by its category, so the check does not depend on the order the rules
    // come back in.
    for (const GuardianBlockRule &rule : state().guardianRulesForMe()) {
        if (rule.category == u"gambling"_s)
            websites = rule;
    }
    EXPECT_EQ(websites.customDomains, (QList<QString>{u"Casino.example"_s, u"bet.example"_s}));

    // A template task, offered the two rules to unlock.
    QPointer<GuardianTaskSheet> task = GuardianDialogs::openTaskSheet(
        &host, &owner, *parentApi, connectionId, state().guardianRulesForMe(), [this] { ++refreshes; },
        TextLookup::translated());
    EXPECT_EQ(task->size(), QSize(460, 560));
    // Assign starts out disabled before any template has been chosen.
    EXPECT_FALSE(find(task, u"assign"_s)->isEnabled());
    // The templates load from the backend; the first template button exists only once they have
    // arrived.
    QM_ASSERT_EVENTUALLY(task->findChild<QAbstractButton *>(u"template_0"_s) != nullptr, 10000);
    click(task, u"templatesButton"_s);
    auto *first = find(task, u"template_0"_s);
    QM_ASSERT_EVENTUALLY(first->isVisible(), 2000);
    // The button's text is taken before the click. The kid's task list is later expected to hold a
    // task with exactly this title.
    const QString title = first->text();
    // Each rule offered for unlocking has a button named "unlock_" followed by the rule's id; this
    // picks the website rule.
    click(task, u"unlock_"_s + websites.id);
    QTest::mouseClick(first, Qt::LeftButton);
    // Choosing a template closes the list again.
    EXPECT_FALSE(first->isVisible());
    click(task, u"assign"_s);
    QM_ASSERT_EVENTUALLY(task.isNull(), 10000);
    EXPECT_EQ(refreshes, 3);
    refreshKid();
    QStringList titles;
    for (const QMTask &assigned : state().tasks())
        titles << assigned.title;
    EXPECT_TRUE(titles.contains(title)) << titles.join(u", "_s).toStdString();

    // A listed illustration; a minimise and restore keeps the choice and
    // asks for nothing again.
    QPointer<GuardianIllustrationPicker> picker = GuardianDialogs::openIllustrationPicker(
        &host, &owner, *parentApi, connectionId, std::nullopt, [this](const QString &key) { selections << key; },
        TextLookup::translated());
    EXPECT_EQ(picker->size(), QSize(520, 500));
    QM_ASSERT_EVENTUALLY(picker->findChild<IllustrationTile *>(u"tile_ill-reading"_s) != nullptr, 10000);
    EXPECT_TRUE(find<IllustrationTile>(picker, u"tile_automatic"_s)->isChosen());
    click(picker, u"tile_ill-reading"_s);
    // Minimising and restoring, with events processed after each, must keep the chosen tile. The
    // GET count of one shows that showing the picker again did not reload the list.
    picker->showMinimized();
    QCoreApplication::processEvents();
    picker->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(find<IllustrationTile>(picker, u"tile_ill-reading"_s)->isChosen());
    EXPECT_FALSE(find<IllustrationTile>(picker, u"tile_automatic"_s)->isChosen());
    EXPECT_EQ(backend.requestCount("GET", u"/guardian/illustrations"_s), 1);
    click(picker, u"save"_s);
    QM_ASSERT_EVENTUALLY(picker.isNull(), 10000);
    // The callback received the chosen key exactly once.
    EXPECT_EQ(selections, QStringList{u"ill-reading"_s});
    refreshKid();
    EXPECT_EQ(kidsIllustration(), u"ill-reading"_s);

    // Back to the automatic picture: the stored one is cleared.
    picker = GuardianDialogs::openIllustrationPicker(
        &host, &owner, *parentApi, connectionId, u"ill-reading"_s, [this](const QString &key) { selections << key; },
        TextLookup::translated());
    QM_ASSERT_EVENTUALLY(picker->findChild<IllustrationTile *>(u"tile_ill-reading"_s) != nullptr, 10000);
    EXPECT_TRUE(find<IllustrationTile>(picker, u"tile_ill-reading"_s)->isChosen());
    click(picker, u"tile_automatic"_s);
    click(picker, u"save"_s);
    QM_ASSERT_EVENTUALLY(picker.isNull(), 10000);
    // Choosing automatic hands the callback an empty key, and after a refresh the kid has no
    // stored illustration.
    EXPECT_EQ(selections, (QStringList{u"ill-reading"_s, u""_s}));
    refreshKid();
    EXPECT_EQ(kidsIllustration(), std::nullopt);
}

TEST_F(GuardianDialogsFlow, CancelWhileCreatingStillEndsTheRequestWithOneRefresh)
{
    // The created rule's reply is held back by the backend until releaseHeld, which keeps the
    // request in flight while the sheet is used.
    backend.script("POST", u"/guardian/connections/%1/rules"_s.arg(connectionId),
                   DevReply::json(QJsonObject{{u"id"_s, u"held"_s},
                                              {u"connectionId"_s, connectionId},
                                              {u"controllerUserId"_s, u"parent"_s},
                                              {u"controlledUserId"_s, u"kid"_s},
                                              {u"enabled"_s, true}},
                                  201)
                       .heldBack());
    QPointer<GuardianRuleSheet> sheet = GuardianDialogs::openRuleSheet(
        &host, &owner, *parentApi, installed, connectionId, [this] { ++refreshes; }, TextLookup::translated());
    // The model is a child of owner, not of the sheet, which lets it outlive the sheet.
    QPointer<GuardianRuleSheetModel> model = owner.findChild<GuardianRuleSheetModel *>();
    ASSERT_TRUE(model);
    click(sheet, u"next"_s);
    click(sheet, u"create"_s);
    // A second click while the first create is in flight must not send a second POST; the wait
    // below checks that exactly one reached the backend.
    click(sheet, u"create"_s);
    QM_ASSERT_EVENTUALLY(backend.requestCount("POST", u"/guardian/connections/%1/rules"_s.arg(connectionId)) == 1,
                         10000);
    // Create stays disabled while the request is in flight.
    EXPECT_FALSE(find(sheet, u"create"_s)->isEnabled());
    click(sheet, u"back"_s);
    // Going back and cancelling closes the sheet with the request still held, and the callback has
    // not run.
    click(sheet, u"cancel"_s);
    QM_ASSERT_EVENTUALLY(sheet.isNull(), 2000);
    EXPECT_EQ(refreshes, 0);
    ASSERT_TRUE(model) << "the request outlives its sheet";

    backend.releaseHeld();
    // Releasing the reply still calls the done callback, exactly once, although the sheet is gone.
    QM_ASSERT_EVENTUALLY(refreshes == 1, 10000);
    // Its work done and its sheet gone, the model retires.
    QM_ASSERT_EVENTUALLY(model.isNull(), 2000);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(GuardianDialogsFlow, AFailureKeepsTheSheetOpenWithItsInputAndTheReason)
{
    // The task POST fails with status 500 and this message, so the sheet's failure path runs.
    backend.script("POST", u"/guardian/connections/%1/tasks"_s.arg(connectionId),
                   DevReply::error(500, u"The task store is down"_s));
    QPointer<GuardianTaskSheet> sheet = GuardianDialogs::openTaskSheet(
        &host, &owner, *parentApi, connectionId, {}, [this] { ++refreshes; }, TextLookup::translated());
    auto *title = find<QLineEdit>(sheet, u"title"_s);
    title->setFocus();
    QTest::keyClicks(title, u"Walk the dog"_s);
    click(sheet, u"assign"_s);
    auto *failure = find<QLabel>(sheet, u"failure"_s);
    QM_ASSERT_EVENTUALLY(failure->isVisible(), 10000);
    EXPECT_TRUE(failure->text().contains(u"The task store is down"_s)) << failure->text().toStdString();
    // The backend's text is shown as plain text, so any markup in it is not rendered.
    EXPECT_EQ(failure->textFormat(), Qt::PlainText);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(title->text(), u"Walk the dog"_s);
    // Once the failure arrives, assign can be pressed again for a retry, the typed title is kept
    // and no refresh is reported.
    EXPECT_TRUE(find(sheet, u"assign"_s)->isEnabled());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(GuardianDialogsFlow, AnOwnerGoneTakesTheOpenSheetAndItsAnswerWithIt)
{
    // This object stands in as the sheet's owner, so that resetting it below destroys the owner
    // while the save is on its way.
    auto dashboard = std::make_unique<QObject>();
    QPointer<GuardianIllustrationPicker> picker = GuardianDialogs::openIllustrationPicker(
        &host, dashboard.get(), *parentApi, connectionId, std::nullopt,
        [this](const QString &key) { selections << key; }, TextLookup::translated());
    QM_ASSERT_EVENTUALLY(picker->findChild<IllustrationTile *>(u"tile_ill-nature"_s) != nullptr, 10000);
    click(picker, u"tile_ill-nature"_s);
    click(picker, u"save"_s);
    // Destroying the owner right after save takes the picker with it.
    dashboard.reset();
    QM_ASSERT_EVENTUALLY(picker.isNull(), 2000);
    // The PUT of the settings still reaches the backend after the picker is gone.
    QM_ASSERT_EVENTUALLY(backend.requestCount("PUT", u"/guardian/connections/%1/settings"_s.arg(connectionId)) == 1,
                         10000);
    // The backend has the choice; its answer arrives to nobody.
    refreshKid();
    EXPECT_EQ(kidsIllustration(), u"ill-nature"_s);
    // Another round trip through parentApi, followed by processEvents, gives any late answer to
    // the save time to be delivered before selections is checked. It must stay empty.
    run(parentApi->getIllustrations());
    QCoreApplication::processEvents();
    EXPECT_TRUE(selections.isEmpty());
}

} // namespace

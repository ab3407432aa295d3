// The wizard's page moves, its answers and its two ways out.
#include "ViewModels/Onboarding/OnboardingFlowModel.h"

#include "Platform/Defaults.h"
#include "Services/DNSProxyManager.h"
#include "State/AppState.h"
#include "ViewModels/Onboarding/PermissionsPageModel.h"

#include "support/Eventually.h"
#include "support/FakeDnsBackend.h"
#include "support/FakePermissionChecks.h"
#include "support/StoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace qm::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Calls nextPage the given number of times. Moves past the last page are ignored, so forward(f,
// 20) stops on page 13.
void forward(OnboardingFlowModel &flow, int pages)
{
    for (int i = 0; i < pages; ++i)
        flow.nextPage();
}

// The stored setup with every field the wizard starts with.
QJsonObject startingSetup()
{
    return QJsonObject{{u"categories"_s, QJsonArray()},  {u"policy"_s, u"permanent"_s}, {u"cooldownHours"_s, 48},
                       {u"scheduleType"_s, u"always"_s}, {u"startTime"_s, u"09:00"_s},  {u"endTime"_s, u"18:00"_s},
                       {u"userType"_s, u""_s},           {u"morningReminder"_s, false}, {u"eveningReminder"_s, false},
                       {u"wantsAffiliate"_s, false}};
}

// Sets each key of changes over object, so a case lists only the fields that differ from
// startingSetup.
QJsonObject with(QJsonObject object, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// One scripted run: the actions, then the page, onboarding state, done mark and stored setup
// expected after them.
struct Case
{
    const char *name;
    std::function<void(OnboardingFlowModel &)> actions;
    int page;
    bool stillOnboarding;
    bool doneMark;
    // The stored setup, whole; none: nothing stored.
    std::optional<QJsonObject> setup;
};

// Pages run from 0 to 13. skipToAuth acts only on page 0 and completeOnboarding only on page 13;
// elsewhere both are ignored and nothing is stored.
const Case kCases[] = {
    {"back at the first page stays", [](auto &f) { f.prevPage(); }, 0, true, false, {}},
    {"back from the second page", [](auto &f) { f.nextPage(), f.prevPage(); }, 0, true, false, {}},
    {"next at the last page stays", [](auto &f) { forward(f, 20); }, 13, true, false, {}},
    {"skip from the welcome page keeps only the done mark", [](auto &f) { f.skipToAuth(); }, 0, false, true, {}},
    {"skip is the welcome page's only", [](auto &f) { f.nextPage(), f.skipToAuth(); }, 1, true, false, {}},
    {"finish is the last page's only", [](auto &f) { forward(f, 12), f.completeOnboarding(); }, 12, true, false, {}},
    {"finish with nothing chosen", [](auto &f) { forward(f, 13), f.completeOnboarding(); }, 13, false, true,
     startingSetup()},
    {"finish keeps the answers, categories in the wizard's order",
     [](auto &f) {
         f.setUserType(u"student"_s);
         // Toggled as news, social_media, then adult, but the stored list follows the wizard's own
         // category order: social_media, adult, news.
         f.toggleCategory(u"news"_s);
         f.toggleCategory(u"gaming"_s);
         f.toggleCategory(u"social_media"_s);
         f.toggleCategory(u"gaming"_s); // out again
         f.toggleCategory(u"adult"_s);
         f.setUnblockPolicy(u"cooldown"_s);
         f.setCooldownHours(72);
         f.setScheduleType(u"night"_s);
         f.setMorningReminder(true);
         f.setWantsAffiliate(true);
         forward(f, 13);
         f.completeOnboarding();
     },
     13, false, true,
     with(startingSetup(),
          {{u"categories"_s, QJsonArray{u"social_media"_s, u"adult"_s, u"news"_s}},
           {u"policy"_s, u"cooldown"_s},
           {u"cooldownHours"_s, 72},
           {u"scheduleType"_s, u"night"_s},
           {u"userType"_s, u"student"_s},
           {u"morningReminder"_s, true},
           {u"wantsAffiliate"_s, true}})},
    {"timed keeps the hours and not the minutes",
     [](auto &f) {
         f.setUnblockPolicy(u"timed"_s);
         // The timed length is not part of the stored setup, so only the policy differs from the
         // starting values.
         f.setTimedBlockMinutes(120);
         forward(f, 13);
         f.completeOnboarding();
     },
     13, false, true, with(startingSetup(), {{u"policy"_s, u"timed"_s}})},
    {"custom keeps the fixed times",
     [](auto &f) {
         // No times are set, so the stored start and end stay 09:00 and 18:00.
         f.setScheduleType(u"custom"_s);
         forward(f, 13);
         f.completeOnboarding();
     },
     13, false, true, with(startingSetup(), {{u"scheduleType"_s, u"custom"_s}})},
    {"the routine stays with the wizard",
     [](auto &f) {
         // Wake, sleep and screen hours are not stored; of these answers only the evening reminder
         // reaches the setup.
         f.setWakeUpTime(u"05:00"_s);
         f.setSleepTime(u"01:00"_s);
         f.setScreenHoursPerDay(12);
         f.setEveningReminder(true);
         forward(f, 13);
         f.completeOnboarding();
     },
     13, false, true, with(startingSetup(), {{u"eveningReminder"_s, true}})},
    {"after the way out nothing moves",
     [](auto &f) {
         // After skipToAuth both the page move and the new answer are ignored, so the page stays 0
         // and no setup is written.
         f.skipToAuth();
         f.nextPage();
         f.setUserType(u"parent"_s);
     },
     0,
     false,
     true,
     {}},
};

TEST(OnboardingFlowModel, ActionsLeadToPageSelectionAndStoredSetup)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        StoreFixture store;
        Defaults &defaults = store.env.defaults();
        // A setup left from an earlier run is replaced by a finish, and
        // kept by every other way.
        defaults.setData(keys::kOnboardingSetup, "{\"old\":true}");
        ASSERT_TRUE(store.state.isOnboarding());
        OnboardingFlowModel flow({store.state, defaults});
        c.actions(flow);

        EXPECT_EQ(flow.currentPage(), c.page);
        EXPECT_EQ(store.state.isOnboarding(), c.stillOnboarding);
        EXPECT_EQ(defaults.boolValue(keys::kOnboardingComplete), c.doneMark);
        // A missing entry reads as empty, which fails either branch.
        const QByteArray stored = defaults.data(keys::kOnboardingSetup).value_or(QByteArray());
        if (c.setup) {
            EXPECT_EQ(QJsonDocument::fromJson(stored).object(), *c.setup) << stored.toStdString();
            // The setup must be written as compact JSON, with no line breaks.
            EXPECT_FALSE(stored.contains('\n')) << "compact";
        } else {
            EXPECT_EQ(stored, "{\"old\":true}");
        }
    }
}

TEST(OnboardingFlowModel, BothWaysOutAreOnDiskBeforeOnboardingEnds)
{
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "finish" : "skip");
        StoreFixture store;
        OnboardingFlowModel flow({store.state, store.env.defaults()});
        if (finish)
            forward(flow, 13);
        // What a second reader of the settings file sees when the window
        // is told to go: a run that stops here has it all, or nothing.
        bool doneOnDisk = false;
        bool setupOnDisk = false;
        QObject::connect(&store.state, &AppState::isOnboardingChanged, &flow, [&] {
            // A second Defaults on the same file reads what the file holds when
            // isOnboardingChanged fires.
            Defaults disk(store.env.defaults().fileName());
            doneOnDisk = disk.boolValue(keys::kOnboardingComplete);
            setupOnDisk = disk.data(keys::kOnboardingSetup).has_value();
        });
        // Skip writes only the done mark; finish writes it together with the setup.
        finish ? flow.completeOnboarding() : flow.skipToAuth();
        EXPECT_FALSE(store.state.isOnboarding());
        EXPECT_TRUE(doneOnDisk);
        EXPECT_EQ(setupOnDisk, finish);
    }
}

TEST(OnboardingFlowModel, ChangesAreAnnouncedOnce)
{
    StoreFixture store;
    OnboardingFlowModel flow({store.state, store.env.defaults()});
    QSignalSpy pages(&flow, &OnboardingFlowModel::currentPageChanged);
    QSignalSpy answers(&flow, &OnboardingFlowModel::selectionChanged);
    // prevPage on page 0 changes nothing and sends no signal. nextPage sends one signal, with
    // arguments 1 and 0.
    flow.prevPage();
    flow.nextPage();
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.at(0), (QVariantList{1, 0}));
    flow.setUnblockPolicy(u"permanent"_s); // the value it has
    EXPECT_EQ(answers.size(), 0);
    // The policy change and both toggles each count, even though the toggles cancel out, giving 3.
    flow.setUnblockPolicy(u"cooldown"_s);
    flow.toggleCategory(u"news"_s);
    flow.toggleCategory(u"news"_s);
    EXPECT_EQ(answers.size(), 3);
    EXPECT_TRUE(flow.selection().selectedCategories.isEmpty());
    EXPECT_EQ(flow.selection().cooldownHours, 48) << "a policy leaves the lengths";
}

TEST(OnboardingFlowModel, HoldsOnePermissionsModelAndOutlivesItsWindowUntilTheRunEnds)
{
    StoreFixture store;
    FakeDnsBackend backend;
    DNSProxyManager dns{backend};
    FakePermissionChecks checks;
    int made = 0;
    QPointer<OnboardingFlowModel> flow
        = new OnboardingFlowModel({store.state, store.env.defaults(), [&] {
                                       ++made;
                                       return std::make_unique<PermissionsPageModel>(
                                           PermissionsPageModel::Deps{dns, store.hosts, checks, TextLookup::keys()});
                                   }});
    EXPECT_EQ(made, 0) << "made when the page first needs it";
    PermissionsPageModel *permissions = flow->permissions();
    ASSERT_NE(permissions, nullptr);
    EXPECT_EQ(flow->permissions(), permissions);
    EXPECT_EQ(made, 1);

    // The window goes during a run: the wizard stays until the run is done.
    permissions->enableProtection();
    QM_ASSERT_EVENTUALLY(backend.delegate != nullptr, 2000);
    // retire() during an activation run does not delete the flow: after posted deletions are
    // processed it is still alive.
    flow->retire();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(flow.isNull());
    // Finishing the activation ends the run, after which the retired flow is deleted.
    backend.delegate->activationDidFinish(ExtensionActivationResult::Completed);
    QM_ASSERT_EVENTUALLY(flow.isNull(), 2000);
    EXPECT_EQ(checks.enables, 1) << "launch at login was still set up";

    // Without a maker there is no permissions model; idle, it goes at once.
    QPointer<OnboardingFlowModel> bare = new OnboardingFlowModel({store.state, store.env.defaults()});
    EXPECT_EQ(bare->permissions(), nullptr);
    bare->retire();
    QM_ASSERT_EVENTUALLY(bare.isNull(), 2000);
}

TEST(OnboardingFlowModel, SetupListsUnknownCategoriesAfterTheKnownOnes)
{
    OnboardingSelection selection;
    selection.selectedCategories = {u"zz_other"_s, u"news"_s, u"aa_other"_s, u"social_media"_s};
    // Known ids come first, in the wizard's order. Unknown ones follow sorted by name, so aa_other
    // comes before zz_other.
    EXPECT_EQ(OnboardingFlowModel::setupFrom(selection).categories,
              (QList<QString>{u"social_media"_s, u"news"_s, u"aa_other"_s, u"zz_other"_s}));
}

} // namespace
} // namespace qm::test

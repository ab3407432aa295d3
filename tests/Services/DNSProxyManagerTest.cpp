/*
 * Drives DNSProxyManager against a fake backend: each activation request waits until the test
 * answers through the delegate the fake captured, the saved configuration lives in memory, and
 * loads or saves fail on demand. Each test starts a set-up, disable or status check, feeds the
 * delegate an outcome, and then reads the manager's flags, its setup error, what the fake saved
 * and the lines captured in the log. The cases cover the approval wait, refused or reboot-pending
 * activations, save failures, overlapping set-ups sharing one request, and a backend without a DNS
 * proxy, which answers each call at once.
 */
#include "Services/DNSProxyManager.h"

#include "Platform/UnavailableDnsProxyBackend.h"

#include "support/FakeDnsBackend.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// A system whose answers the test gives: activation requests wait for the
// test, the saved configuration lives in memory, and loads or saves fail when
// told to.
const QString kNotApproved = QString::fromLatin1(DNSProxyManager::kNotApprovedMessage);
// Counted exactly once when the backend says the user must approve, so any change in its wording
// fails the first-launch test.
const QString kApprovalLine
    = QStringLiteral("[DNSProxy] Waiting for user approval in System Settings > Privacy & Security");

// The configuration a successful set-up is expected to save: enabled, with a provider protocol
// naming the same identifier fullSetup submits for activation. Tests also seed backend.saved with
// it to start as if set-up had already run.
DnsProxyConfiguration enabledForTheExtension()
{
    return DnsProxyConfiguration{
        true, DnsProxyConfiguration::ProviderProtocol{"com.quillmoor.macos.DNSProxy", "Quillmoor DNS"}};
}

// manager is declared after backend, so the reference it receives is to an already constructed
// object.
class DNSProxyManagerTest : public ::testing::Test
{
protected:
    FakeDnsBackend backend;
    DNSProxyManager manager{backend};
    LogCapture log;
};

// The set-up stays pending through the approval notice; only activationDidFinish with Completed
// resolves it, after which the manager saves the enabled configuration and logs both the install
// and the enable once.
TEST_F(DNSProxyManagerTest, FirstLaunchWaitsForApprovalThenEnables)
{
    auto setup = start(manager.fullSetup());
    ASSERT_EQ(backend.submitted, QStringList{"com.quillmoor.macos.DNSProxy"});
    ASSERT_NE(backend.delegate, nullptr);

    backend.delegate->activationNeedsUserApproval();
    EXPECT_EQ(log.count(kApprovalLine), 1);
    EXPECT_FALSE(setup->done()); // no time-out: the user decides

    backend.delegate->activationDidFinish(ExtensionActivationResult::Completed);
    ASSERT_TRUE(setup->done());
    EXPECT_EQ(setup->get(), true);
    EXPECT_TRUE(manager.isActive());
    EXPECT_TRUE(manager.extensionInstalled());
    EXPECT_EQ(manager.setupError(), std::nullopt);
    EXPECT_EQ(backend.saved, enabledForTheExtension());
    EXPECT_EQ(log.count("[DNSProxy] System extension installed successfully"), 1);
    EXPECT_EQ(log.count("[DNSProxy] Proxy enabled successfully"), 1);
}

// A refusal and a result that needs a reboot must both resolve the set-up to false with the
// not-approved error, with nothing saved and nothing marked installed.
TEST_F(DNSProxyManagerTest, ActivationThatDoesNotCompleteFailsTheSetup)
{
    struct Case
    {
        const char *name;
        std::function<void(ExtensionActivationDelegate &)> answer;
        // The failure line to expect in the log, or null when the case checks no line.
        const char *logLine;
    };
    const Case cases[] = {
        {"refused", [](auto &d) { d.activationDidFail("The user denied the extension."); },
         "[DNSProxy] System extension failed: The user denied the extension."},
        {"only after a restart",
         [](auto &d) { d.activationDidFinish(ExtensionActivationResult::WillCompleteAfterReboot); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own backend, manager and log, so no delegate, saved state or log line
        // carries over between cases.
        FakeDnsBackend fresh;
        DNSProxyManager subject(fresh);
        LogCapture lines;
        auto setup = start(subject.fullSetup());
        ASSERT_NE(fresh.delegate, nullptr);
        c.answer(*fresh.delegate);
        ASSERT_TRUE(setup->done());
        EXPECT_EQ(setup->get(), false);
        EXPECT_EQ(subject.setupError(), kNotApproved);
        EXPECT_FALSE(subject.isActive());
        EXPECT_FALSE(subject.extensionInstalled());
        EXPECT_EQ(fresh.saves, 0);
        if (c.logLine) {
            EXPECT_EQ(lines.count(c.logLine), 1);
        }
    }
}

// The activation completes but saving fails: the set-up resolves to false, and the save's own
// message becomes setupError and appears in a "Setup failed" log line.
TEST_F(DNSProxyManagerTest, SaveFailureBecomesTheSetupError)
{
    backend.saveError = QStringLiteral("Configuration could not be saved.");
    auto setup = start(manager.fullSetup());
    backend.delegate->activationDidFinish(ExtensionActivationResult::Completed);
    ASSERT_TRUE(setup->done());
    EXPECT_EQ(setup->get(), false);
    EXPECT_EQ(manager.setupError(), "Configuration could not be saved.");
    EXPECT_FALSE(manager.isActive());
    EXPECT_EQ(log.count("[DNSProxy] Setup failed: Configuration could not be saved."), 1);
}

// Two fullSetup calls made while one is pending share a single activation request, so both resolve
// to the same value whether it is approved or denied.
TEST_F(DNSProxyManagerTest, TwoOverlappingSetupsBothGetTheOneOutcome)
{
    for (const bool approve : {true, false}) {
        SCOPED_TRACE(approve);
        FakeDnsBackend fresh;
        DNSProxyManager subject(fresh);
        auto first = start(subject.fullSetup());
        auto second = start(subject.fullSetup());
        EXPECT_EQ(fresh.submitted.size(), 1);
        if (approve)
            fresh.delegate->activationDidFinish(ExtensionActivationResult::Completed);
        else
            fresh.delegate->activationDidFail("Denied");
        ASSERT_TRUE(first->done());
        ASSERT_TRUE(second->done());
        EXPECT_EQ(first->get(), approve);
        EXPECT_EQ(second->get(), approve);

        // A set-up after they ended runs on its own.
        auto third = start(subject.fullSetup());
        // After an approval the extension already counts as installed and the third set-up may
        // finish without the delegate; after a denial it submits again and needs its own answer.
        if (!third->done())
            fresh.delegate->activationDidFinish(ExtensionActivationResult::Completed);
        ASSERT_TRUE(third->done());
        EXPECT_EQ(third->get(), true);
    }
}

// Unlike fullSetup, installExtension submits a request on each call, yet one Completed answer
// reaches both waiting completions.
TEST_F(DNSProxyManagerTest, EveryPendingCompletionHearsTheAnswer)
{
    QList<bool> answers;
    manager.installExtension([&](bool ok) { answers << ok; });
    manager.installExtension([&](bool ok) { answers << ok; });
    EXPECT_EQ(backend.submitted.size(), 2);
    backend.delegate->activationDidFinish(ExtensionActivationResult::Completed);
    EXPECT_EQ(answers, (QList<bool>{true, true}));
    // Answered once only.
    backend.delegate->activationDidFail("late");
    EXPECT_EQ(answers.size(), 2);
}

// disable saves the configuration with enabled false but the same provider protocol, so the
// extension stays installed and setupProxy can switch it back on without a new activation request.
TEST_F(DNSProxyManagerTest, DisableSwitchesOffAndKeepsTheExtension)
{
    auto setup = start(manager.fullSetup());
    backend.delegate->activationDidFinish(ExtensionActivationResult::Completed);
    ASSERT_TRUE(setup->done());
    ASSERT_EQ(setup->get(), true);

    auto off = start(manager.disable());
    ASSERT_TRUE(off->done());
    EXPECT_FALSE(off->error());
    EXPECT_FALSE(manager.isActive());
    EXPECT_TRUE(manager.extensionInstalled());
    EXPECT_FALSE(backend.saved.enabled);
    EXPECT_EQ(backend.saved.providerProtocol, enabledForTheExtension().providerProtocol);
    EXPECT_EQ(log.count("[DNSProxy] Proxy disabled"), 1);

    // Enabling again needs no activation.
    auto on = start(manager.setupProxy());
    ASSERT_TRUE(on->done());
    EXPECT_TRUE(manager.isActive());
    EXPECT_EQ(backend.saved, enabledForTheExtension());
    EXPECT_EQ(backend.submitted.size(), 1);
}

// A save that fails during disable surfaces as a DnsProxyError in the task, and the manager stays
// active.
TEST_F(DNSProxyManagerTest, FailedDisableIsThrownAndChangesNothing)
{
    backend.saved = enabledForTheExtension();
    start(manager.setupProxy());
    ASSERT_TRUE(manager.isActive());

    backend.saveError = QStringLiteral("Permission denied");
    // Taken before disable so the final check proves disable wrote no log line.
    const int linesBefore = int(log.lines().size());
    auto off = start(manager.disable());
    ASSERT_TRUE(off->done());
    ASSERT_TRUE(off->error());
    EXPECT_THROW(std::rethrow_exception(off->error()), DnsProxyError);
    EXPECT_TRUE(manager.isActive());
    EXPECT_EQ(log.lines().size(), linesBefore);
}

// checkStatus loads the saved configuration. An enabled one sets both flags and emits
// isActiveChanged once; a failing load leaves the earlier flags as they were.
TEST_F(DNSProxyManagerTest, CheckStatusReadsTheSavedConfiguration)
{
    backend.saved = enabledForTheExtension();
    QSignalSpy activeChanged(&manager, &DNSProxyManager::isActiveChanged);
    manager.checkStatus();
    EXPECT_TRUE(manager.isActive());
    EXPECT_TRUE(manager.extensionInstalled());
    EXPECT_EQ(activeChanged.count(), 1);

    // A status that cannot be read keeps what was known.
    backend.loadError = QStringLiteral("busy");
    manager.checkStatus();
    EXPECT_TRUE(manager.isActive());
    EXPECT_TRUE(manager.extensionInstalled());
}

// A saved configuration, even a disabled one, makes checkStatus mark the extension installed, and
// fullSetup then completes without submitting any activation request.
TEST_F(DNSProxyManagerTest, ALaterSetupInTheSameProcessSkipsTheActivation)
{
    backend.saved = enabledForTheExtension();
    backend.saved.enabled = false;
    manager.checkStatus();
    ASSERT_TRUE(manager.extensionInstalled());

    auto setup = start(manager.fullSetup());
    ASSERT_TRUE(setup->done());
    EXPECT_EQ(setup->get(), true);
    EXPECT_TRUE(backend.submitted.isEmpty());
}

// When the backend reports itself unavailable, set-up fails at once and checkStatus does not load
// the configuration at all; loads stays 0.
TEST_F(DNSProxyManagerTest, ASystemWithoutTheFacilityIsNotAskedForItsConfiguration)
{
    backend.unavailable = QStringLiteral("No DNS proxy here");
    auto setup = start(manager.fullSetup());
    ASSERT_TRUE(setup->done());
    EXPECT_EQ(setup->get(), false);
    manager.checkStatus();
    EXPECT_EQ(backend.loads, 0);
    EXPECT_FALSE(manager.isActive());
    EXPECT_FALSE(manager.extensionInstalled());
}

// Whatever the two version strings and in either order, the delegate answers Replace.
TEST_F(DNSProxyManagerTest, TheInstalledExtensionIsAlwaysReplaced)
{
    start(manager.fullSetup());
    ASSERT_NE(backend.delegate, nullptr);
    EXPECT_EQ(backend.delegate->actionForReplacingExtension("2.0", "1.0"), ExtensionReplacementAction::Replace);
    EXPECT_EQ(backend.delegate->actionForReplacingExtension("1.0", "2.0"), ExtensionReplacementAction::Replace);
}

// --- Linux ----------------------------------------------------------------------

TEST(DNSProxyOnLinux, SetupFailsAtOnceWithTheReason)
{
    // The unavailable backend's non-empty reason becomes both the setup error and its display text
    // unchanged, and it is logged after "Setup failed: ".
    UnavailableDnsProxyBackend backend;
    DNSProxyManager manager(backend);
    LogCapture log;
    const QString reason = UnavailableDnsProxyBackend::reason();
    ASSERT_FALSE(reason.isEmpty());

    auto setup = start(manager.fullSetup());
    ASSERT_TRUE(setup->done()); // nothing waits for an approval that cannot come
    EXPECT_EQ(setup->get(), false);
    EXPECT_EQ(manager.setupError(), reason);
    EXPECT_EQ(manager.setupErrorText(), reason);
    EXPECT_FALSE(manager.isActive());
    EXPECT_FALSE(manager.extensionInstalled());
    EXPECT_EQ(log.count("[DNSProxy] Setup failed: " + reason), 1);

    // Sign-out's switch-off fails too; its caller ignores that.
    auto off = start(manager.disable());
    ASSERT_TRUE(off->done());
    EXPECT_TRUE(off->error());

    // The completion must be called before installExtension returns, with false; answered records
    // that a call happened at all.
    bool answered = false;
    std::optional<bool> answer;
    manager.installExtension([&](bool ok) {
        answered = true;
        answer = ok;
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, false);
}

} // namespace

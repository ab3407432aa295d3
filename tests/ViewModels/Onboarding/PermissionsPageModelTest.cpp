#include "ViewModels/Onboarding/PermissionsPageModel.h"

#include "Hosts/HostsSection.h"
#include "Platform/Defaults.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"

#include "support/CaseNames.h"
#include "support/Eventually.h"
#include "support/FakeDnsBackend.h"
#include "support/FakeHostsRunner.h"
#include "support/FakePermissionChecks.h"
#include "support/FolderFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <span>

#include <unistd.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;
using S = PermissionStatus;

namespace {

const QByteArray kPlainHosts = "127.0.0.1 localhost\n::1 localhost\n";
// This user's section for the service's profile ("default"), as it stands in
// the file.
const QByteArray kOwnTag = HostsSection::Owner{uint(::getuid()), "default"}.tag();
const QByteArray kListedHosts = "127.0.0.1 localhost\n"
                                "# Quillmoor Protected Sites"
    + kOwnTag
    + "\n"
      "127.0.0.1 example.com\n"
      "127.0.0.1 www.example.com\n"
      "127.0.0.1 news.example\n"
      "# End Quillmoor"
    + kOwnTag + "\n";

DnsProxyConfiguration enabledProxy()
{
    return DnsProxyConfiguration{
        true, DnsProxyConfiguration::ProviderProtocol{"com.quillmoor.macos.DNSProxy", "Quillmoor DNS"}};
}

// The page's model over the real DNS manager and hosts service, each over
// its test double, and the fake checks.
class PermissionsWorld
{
public:
    explicit PermissionsWorld(const QByteArray &hosts = kPlainHosts)
        : hostsFile(folder.write(u"hosts"_s, hosts))
        , defaults(folder.path(u"settings.ini"_s))
        , hostsService(runner, defaults, hostsFile)
    {
    }

    std::unique_ptr<PermissionsPageModel> makeModel()
    {
        return std::make_unique<PermissionsPageModel>(
            PermissionsPageModel::Deps{dns, hostsService, checks, TextLookup::keys()});
    }
    // A model that has read what is in place, as the page's does when it shows.
    std::unique_ptr<PermissionsPageModel> probedModel()
    {
        auto model = makeModel();
        model->probe();
        return model;
    }
    // Enable Protection, pressed and run to its end.
    static void enableToTheEnd(PermissionsPageModel &model)
    {
        QSignalSpy finished(&model, &PermissionsPageModel::runFinished);
        model.enableProtection();
        QM_ASSERT_EVENTUALLY(finished.count() == 1, 2000);
    }

    // The rows of what this computer grants; the browser row after them is
    // about the browser (tests of its own).
    static constexpr qsizetype kComputerRows = 4;

    QList<S> statuses(const PermissionsPageModel &model) const
    {
        QList<S> out;
        for (const auto &row : model.content().rows.first(kComputerRows))
            out.append(row.status);
        return out;
    }

    FolderFixture folder;
    QString hostsFile;
    Defaults defaults;
    FakeHostsRunner runner;
    HostsFileService hostsService;
    FakeDnsBackend backend;
    DNSProxyManager dns{backend};
    FakePermissionChecks checks;
};

// The four rows' descriptions, the monitoring row's as given.
QStringList descriptionsWith(const QString &monitoring)
{
    return {u"desktop.permissions.dnsFilteringDesc"_s, u"desktop.permissions.hostsFileDesc"_s, monitoring,
            u"desktop.permissions.launchAtLoginDesc"_s};
}

// What is in place when the page probes.
struct InPlace
{
    bool dnsEnabled;
    QByteArray hosts;
    bool monitoring;
    bool entry;
};

// What the page then shows, and what the hosts service publishes.
struct Shown
{
    QList<S> statuses;
    bool showsContinue;
    bool hostsActive;
    int blockedCount;
    QStringList descriptions = descriptionsWith(u"desktop.permissions.appMonitoringDesc"_s);
};

struct ProbeCase
{
    const char *name;
    InPlace inPlace;
    Shown shown;
};

const ProbeCase kProbeCases[] = {
    {"nothing in place",
     {false, kPlainHosts, true, false},
     {{S::notSet, S::notSet, S::granted, S::notSet}, false, false, 0}},
    {"dns proxy active",
     {true, kPlainHosts, true, false},
     {{S::granted, S::notSet, S::granted, S::notSet}, true, false, 0}},
    {"hosts section lists hosts",
     {false, kListedHosts, true, false},
     {{S::notSet, S::granted, S::granted, S::notSet}, true, true, 3}},
    {"no X11",
     {false, kPlainHosts, false, false},
     {{S::notSet, S::notSet, S::denied, S::notSet},
      false,
      false,
      0,
      descriptionsWith(u"desktop.permissions.appMonitoringUnavailable"_s)}},
    {"autostart entry present",
     {false, kPlainHosts, true, true},
     {{S::notSet, S::notSet, S::granted, S::granted}, false, false, 0}},
};

class PermissionsPageModelProbe : public ::testing::TestWithParam<ProbeCase>
{
};

} // namespace

TEST_P(PermissionsPageModelProbe, ShowsWhatIsInPlace)
{
    const InPlace &c = GetParam().inPlace;
    const Shown &shown = GetParam().shown;
    PermissionsWorld world(c.hosts);
    if (c.dnsEnabled)
        world.backend.saved = enabledProxy();
    world.checks.monitoring = c.monitoring;
    world.checks.entry = c.entry;
    // Other screens hold the published values from before.
    world.hostsService.setIsActive(!shown.hostsActive);
    world.hostsService.setBlockedCount(42);
    auto model = world.makeModel();

    model->probe();
    // The status check the probe starts ends after it; the DNS row follows it.
    QM_ASSERT_EVENTUALLY(world.backend.loads >= 1 && world.dns.isActive() == c.dnsEnabled, 2000);
    QCoreApplication::processEvents();

    EXPECT_EQ(world.statuses(*model), shown.statuses);
    QStringList descriptions;
    for (const auto &row : model->content().rows.first(PermissionsWorld::kComputerRows))
        descriptions << row.description;
    EXPECT_EQ(descriptions, shown.descriptions);
    EXPECT_EQ(model->content().showsContinue, shown.showsContinue);
    EXPECT_EQ(model->content().enableTitle, u"desktop.permissions.enableProtection"_s);
    EXPECT_TRUE(model->content().enableEnabled);
    EXPECT_EQ(world.hostsService.isActive(), shown.hostsActive);
    EXPECT_EQ(world.hostsService.blockedCount(), shown.blockedCount);
    // Reading is all the probe does.
    EXPECT_EQ(world.checks.enables, 0);
    EXPECT_EQ(world.runner.started, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PermissionsPageModelProbe, ::testing::ValuesIn(kProbeCases),
                         [](const auto &info) { return caseName(info.param.name); });

TEST(PermissionsPageModel, RowsAndKeysInOrder)
{
    PermissionsWorld world;
    auto model = world.makeModel();
    const auto &c = model->content();
    EXPECT_EQ(c.title, u"onboarding.permissions.title"_s);
    EXPECT_EQ(c.subtitle, u"onboarding.permissions.subtitle"_s);
    ASSERT_EQ(c.rows.size(), 5);
    const QStringList icons{u"network"_s, u"doc.text"_s, u"eye"_s, u"sunrise"_s, u"globe"_s};
    const QStringList titles{u"desktop.permissions.dnsFiltering"_s, u"desktop.permissions.hostsFile"_s,
                             u"desktop.permissions.appMonitoring"_s, u"desktop.permissions.launchAtLogin"_s,
                             u"desktop.browserTabs.title"_s};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.rows[i].icon, icons[i]);
        EXPECT_EQ(c.rows[i].title, titles[i]);
    }
    EXPECT_EQ(c.continueTitle, u"common.continue"_s);
    EXPECT_EQ(c.skipTitle, u"desktop.permissions.skipForNow"_s);
}

TEST(PermissionsPageModel, EnableOnLinuxDeniesDnsAndSetsUpHostsAndLaunch)
{
    PermissionsWorld world;
    // No DNS-proxy facility on this system.
    world.backend.unavailable = u"No DNS proxy here"_s;
    auto model = world.probedModel();
    PermissionsWorld::enableToTheEnd(*model);

    EXPECT_EQ(world.statuses(*model), (QList<S>{S::denied, S::granted, S::granted, S::granted}));
    EXPECT_EQ(model->content().rows[0].description, u"desktop.permissions.dnsFilteringUnavailable"_s);
    EXPECT_TRUE(model->content().showsContinue);
    EXPECT_FALSE(model->isSettingUp());
    EXPECT_EQ(world.checks.enables, 1);
    // The page writes no hosts section.
    EXPECT_EQ(world.runner.started, 0);
}

TEST(PermissionsPageModel, EnableReportsAMissingHelperAndAnUnwrittenEntry)
{
    PermissionsWorld world;
    world.backend.unavailable = u"No DNS proxy here"_s;
    world.checks.helper = false;
    world.checks.entryWritable = false;
    auto model = world.probedModel();
    PermissionsWorld::enableToTheEnd(*model);

    EXPECT_EQ(world.statuses(*model), (QList<S>{S::denied, S::denied, S::granted, S::denied}));
    EXPECT_EQ(model->content().rows[1].description, u"desktop.permissions.hostsHelperMissing"_s);
    EXPECT_EQ(model->content().rows[3].description, u"desktop.permissions.launchAtLoginFailed"_s);
    // Every run ends with Continue, whatever it could do.
    EXPECT_TRUE(model->content().showsContinue);
    EXPECT_EQ(world.checks.enables, 1);
}

TEST(PermissionsPageModel, RunShowsLoadingIgnoresASecondTapAndOutlivesThePage)
{
    PermissionsWorld world;
    auto model = world.probedModel();
    QSignalSpy finished(model.get(), &PermissionsPageModel::runFinished);

    model->enableProtection();
    // The system waits for the person to approve the extension.
    QM_ASSERT_EVENTUALLY(world.backend.delegate != nullptr, 2000);
    EXPECT_TRUE(model->isSettingUp());
    EXPECT_EQ(model->content().rows[0].status, S::loading);
    EXPECT_EQ(model->content().enableTitle, u"common.loading"_s);
    EXPECT_FALSE(model->content().enableEnabled);
    EXPECT_FALSE(model->content().showsContinue);

    model->enableProtection();
    // The page goes (Back) and comes again: it reads nothing mid-run.
    const int reads = world.checks.reads;
    model->probe();
    EXPECT_EQ(world.checks.reads, reads);
    EXPECT_EQ(world.backend.submitted.size(), 1);

    world.backend.delegate->activationDidFinish(ExtensionActivationResult::Completed);
    QM_ASSERT_EVENTUALLY(finished.count() == 1, 2000);
    EXPECT_EQ(world.statuses(*model), (QList<S>{S::granted, S::granted, S::granted, S::granted}));
    EXPECT_EQ(world.backend.saves, 1);
    EXPECT_EQ(world.checks.enables, 1);
    EXPECT_TRUE(model->content().showsContinue);
}

TEST(PermissionsPageModel, RunRereadsTheHostsSectionAndPublishesIt)
{
    PermissionsWorld world;
    world.backend.unavailable = u"No DNS proxy here"_s;
    auto model = world.probedModel();
    EXPECT_FALSE(world.hostsService.isActive());
    // The section appears between the probe and the run.
    world.folder.write(u"hosts"_s, kListedHosts);
    world.checks.helper = false;
    PermissionsWorld::enableToTheEnd(*model);
    EXPECT_TRUE(world.hostsService.isActive());
    EXPECT_EQ(world.hostsService.blockedCount(), 3);
    // A listed section is in force even without a helper to write it again.
    EXPECT_EQ(model->content().rows[1].status, S::granted);
}

#include "Platform/AtSpiBrowserTabReader.h"
#include "Platform/Clock.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Scheduler.h"
#include "Platform/X11Workspace.h"
#include "Services/ProcessMonitorService.h"

#include "support/ChromiumSession.h"
#include "support/Eventually.h"
#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeNotifier.h"
#include "support/FolderFixture.h"
#include "support/SavedEnvironmentVariable.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Counts the reads the monitor asks for, and passes them on.
class CountingReader : public BrowserTabReader
{
public:
    explicit CountingReader(BrowserTabReader &inner)
        : m_inner(inner)
    {
    }
    void readFrontTabAddress(const BrowserTabQuery &query, Reply reply) override
    {
        ++asked;
        m_inner.readFrontTabAddress(query, [this, reply = std::move(reply)](BrowserTabReading reading) {
            ++answered;
            if (reading.address)
                ++addresses;
            reply(std::move(reading));
        });
    }
    int asked = 0;
    int answered = 0;
    int addresses = 0;

private:
    BrowserTabReader &m_inner;
};

// A real Chromium, started as a user whose browser has accessibility on
// would start it, showing a page of a blocked domain: the reader finds its
// address field on the accessibility bus, and the monitor puts the website
// screen in front of it once.
class ChromiumFrontTabTest : public ::testing::Test
{
protected:
    // The page the browser's first window opens.
    virtual QString firstAddress() const { return ChromiumSession::address(); }

    void SetUp() override
    {
        session = std::make_unique<ChromiumSession>(firstAddress());
        if (!session->skipReason().isEmpty())
            GTEST_SKIP() << session->skipReason().toStdString();
        ASSERT_TRUE(session->isRunning()) << session->error().toStdString();
        qputenv("AT_SPI_BUS_ADDRESS", session->accessibilityBus().toUtf8());

        folders.write(u"applications/chromium.desktop"_s,
                      "[Desktop Entry]\nType=Application\nName=Chromium\nExec=chromium %U\nStartupWMClass=chromium\n");
        auto entries = std::make_shared<DesktopEntryIndex>(QStringList{folders.path(u"applications"_s)}, u"C"_s);
        QString reason;
        workspace = X11Workspace::open({session->x11().display(), entries}, &reason);
        ASSERT_TRUE(workspace) << reason.toStdString();
        // The browser's window comes to the front (the window manager gives
        // a new window the focus).
        QM_ASSERT_EVENTUALLY(isChromiumInFront(), 60000);
    }

    bool isChromiumInFront()
    {
        const RunningApplicationPtr front = workspace->frontmostApplication();
        return front && front->identity() == "chromium"_L1 && front->pid() == session->browserPid();
    }

    // One read through the real reader, as the monitor asks it.
    std::optional<std::optional<QString>> readOnce(AtSpiBrowserTabReader &reader)
    {
        std::optional<std::optional<QString>> answer;
        reader.readFrontTabAddress({workspace->frontmostApplication(), u"Chromium"_s, u"-"_s},
                                   [&answer](const BrowserTabReading &reading) { answer = reading.address; });
        // The reader gives up on its own within its time limit.
        QTest::qWaitFor([&] { return answer.has_value(); }, int(kPatientLimit.count()) + 30000);
        return answer;
    }

    // The time limit of the reads that must come through: a walk of a real
    // browser's tree takes milliseconds on an idle computer but may take
    // seconds on a busy one, past the program's own limit. Only a hung read
    // reaches this.
    static constexpr std::chrono::milliseconds kPatientLimit{30000};

    SavedEnvironmentVariable savedBus{"AT_SPI_BUS_ADDRESS"};
    std::unique_ptr<ChromiumSession> session;
    FolderFixture folders;
    std::unique_ptr<X11Workspace> workspace;
};

} // namespace

TEST_F(ChromiumFrontTabTest, TheReaderFindsTheAddressAndTheMonitorShowsTheWebsiteScreenOnce)
{
    AtSpiBrowserTabReader reader(kPatientLimit);

    // Chromium puts its tree on the bus a little after its window appears,
    // and the page loads after that: read until the address is the page's.
    const QString expected = u"https://blocked.test/some/Path?q=1"_s;
    std::optional<std::optional<QString>> answer;
    QElapsedTimer sinceStart;
    sinceStart.start();
    while (sinceStart.elapsed() < 60000) {
        answer = readOnce(reader);
        ASSERT_TRUE(answer.has_value()) << "the reader did not answer within its time limit";
        if (*answer == expected)
            break;
        QTest::qWait(200);
    }
    ASSERT_TRUE(answer && *answer) << "no address read; Chromium runs: " << session->browserRuns();
    EXPECT_EQ(**answer, expected);
    // The blocked host reached the local page, and nothing else.
    QM_EXPECT_EVENTUALLY(session->pagesServed() >= 1, 30000);

    // Read again: the walk goes straight to the field it found (how few
    // questions that takes, the walk's own tests count).
    const auto again = readOnce(reader);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, expected);

    // The monitor, on the real desktop and the real reader, with the
    // blocked site's domain as a rule gives it.
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    CountingReader counting(reader);
    ProcessMonitorService monitor(
        *workspace, presenter, notifier, [](const QStringList &) {}, Clock::system(), Scheduler::main(), counting);
    monitor.configure({.activeSession = u"Deep work"_s,
                       .blockedDomains = {u"blocked.test"_s},
                       .domainCategories = {{u"blocked.test"_s, u"social_media"_s}}});
    monitor.startMonitoring();
    QM_ASSERT_EVENTUALLY(presenter.shown.size() == 1, 30000);
    BlockScreenRequest expectedScreen;
    expectedScreen.variant = MacBlockVariant::Website;
    expectedScreen.appName = workspace->frontmostApplication()->displayName().isEmpty()
        ? u"Browser"_s
        : workspace->frontmostApplication()->displayName();
    expectedScreen.domain = u"blocked.test"_s;
    expectedScreen.session = u"Deep work"_s;
    expectedScreen.category = u"social_media"_s;
    expectedScreen.allowBypass = true;
    EXPECT_EQ(presenter.shown[0], expectedScreen);
    EXPECT_EQ(monitor.blockedAppAttempts(), 1);

    // Two more polls read the same blocked tab: still one screen, one count.
    const int addressesSoFar = counting.addresses;
    QM_ASSERT_EVENTUALLY(counting.addresses >= addressesSoFar + 2, 30000);
    EXPECT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(monitor.blockedAppAttempts(), 1);
    monitor.stopMonitoring();
}

TEST_F(ChromiumFrontTabTest, TheWebsiteScreenGoesWhenTheBrowserEnds)
{
    AtSpiBrowserTabReader reader;
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    ProcessMonitorService monitor(
        *workspace, presenter, notifier, [](const QStringList &) {}, Clock::system(), Scheduler::main(), reader);
    monitor.configure({.blockedDomains = {u"blocked.test"_s}});
    monitor.startMonitoring();
    // Chromium puts its tree on the bus a little after its window appears.
    QM_ASSERT_EVENTUALLY(presenter.shown.size() == 1, 60000);
    ASSERT_TRUE(presenter.isUp);

    session->endBrowser();
    QM_EXPECT_EVENTUALLY(!presenter.isUp, 10000);
    EXPECT_EQ(monitor.lastBlockedDomain(), std::nullopt);
    EXPECT_EQ(presenter.shown.size(), 1);
    monitor.stopMonitoring();
}

namespace {

// The browser's first window shows an open site; then its first private
// window of the run comes to the front with a page of a blocked site.
class ChromiumIncognitoTest : public ChromiumFrontTabTest
{
protected:
    QString firstAddress() const override { return ChromiumSession::openAddress(); }
};

} // namespace

// Chromium marks none of its windows active here, and names its private
// window "<title> - Chromium (Incognito)" on the accessibility bus while the
// window's title lacks the suffix: the window is told by its title all the
// same. Were it not, two windows with an address field and none marked
// active would leave the front one unknown, and no screen would ever come.
// How soon it comes is the browser's: it puts a new window's tree on the
// bus when it gets to it.
TEST_F(ChromiumIncognitoTest, TheFirstPrivateWindowIsScreened)
{
    AtSpiBrowserTabReader reader;
    FakeBlockScreenPresenter presenter;
    FakeNotifier notifier;
    CountingReader counting(reader);
    ProcessMonitorService monitor(
        *workspace, presenter, notifier, [](const QStringList &) {}, Clock::system(), Scheduler::main(), counting);
    monitor.configure({.blockedDomains = {u"blocked.test"_s}});
    monitor.startMonitoring();
    // The open page is read: the browser's tree is on the bus.
    QM_ASSERT_EVENTUALLY(counting.addresses >= 1, 60000);
    ASSERT_TRUE(presenter.shown.isEmpty());

    ASSERT_TRUE(session->openIncognitoWindow(ChromiumSession::address()));
    // The private window is in front once the desktop's active window is a
    // new one of the browser's, titled with the blocked page.
    const auto blockedPageInFront
        = [this] { return isChromiumInFront() && workspace->frontWindowTitle().startsWith("Blocked page"_L1); };
    QM_ASSERT_EVENTUALLY(blockedPageInFront(), 60000);
    QM_ASSERT_EVENTUALLY(!presenter.shown.isEmpty(), 60000);
    // One screen, for the blocked site, up over the private window.
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].domain, u"blocked.test"_s);
    EXPECT_TRUE(presenter.isUp);
    EXPECT_TRUE(blockedPageInFront());
    monitor.stopMonitoring();
}

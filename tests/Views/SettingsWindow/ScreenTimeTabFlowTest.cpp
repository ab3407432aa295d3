// The screen-time tab end to end: the tracker counts an application in
// front, sends the day to the development backend, and the tab shows that
// day with the name the tracker gave the application. The tracker, the
// backend and the report's week all read one manual clock.
#include "Services/APIError.h"
#include "Services/APIService.h"
#include "Services/BackendTestEnv.h"
#include "Services/ScreenTimeTracker.h"
#include "ViewModels/SettingsWindow/ScreenTimeTabModel.h"
#include "Views/SettingsWindow/ScreenTimeTab.h"

#include "support/Eventually.h"
#include "support/FakeWorkspace.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/RunTask.h"
#include "support/TempEnv.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

TEST(ScreenTimeTabFlow, ShowsTheDayTheTrackerSent)
{
    // The tracker, the scheduler and the backend all read this one clock, so advancing the
    // scheduler moves time for every part.
    ManualClock clock(QDateTime(QDate(2025, 3, 6), QTime(10, 0)));
    test::ManualScheduler scheduler(clock);
    dev::DevBackend backend(dev::DevBackend::developmentIdentity(), dev::DevBackend::Options{.clock = &clock});
    // The test stops here if the development backend cannot start listening.
    ASSERT_TRUE(backend.listen());

    test::TempEnv env;
    KeychainService tokens(env.paths());
    APIService::Options options;
    // Only the first address candidate is given: the local backend's URL.
    options.addressSources = [url = backend.baseUrl()] {
        return BackendAddress::Candidates{url, std::nullopt, std::nullopt};
    };
    options.tokenStore = &tokens;
    options.events = &AppEvents::shared();
    const QStringList pins = backend.pins();
    // The backend's pins and its root certificate let the client verify TLS to the local backend.
    options.pins = QSet<QString>(pins.begin(), pins.end());
    options.extraCaCertificates = QSslCertificate::fromPath(QDir(dev::DevBackend::pkiDir()).filePath(u"root.pem"_s));
    APIService api(std::move(options));
    // Signs in the backend's sample user and hands that user's tokens to the client.
    const dev::DevBackend::Tokens signedIn = backend.signIn(dev::DevBackend::sampleUser());
    api.setTokens(signedIn.accessToken, signedIn.refreshToken);

    test::FakeWorkspace workspace;
    const auto editor = test::FakeApplication::make("org.example.editor", "editor-bin", "editor");
    // The editor is frontmost from the start, so all tracked time counts for it.
    workspace.setFrontmost(editor);
    ScreenTimeTracker tracker(
        workspace, clock, scheduler, env.paths(), env.defaults(),
        [&api](DailyScreenTime day) { return api.sendDailyScreenTime(std::move(day)); },
        [](const QString &identity) -> std::optional<QString> {
            // Only the editor's identity resolves to a display name; every other identity gets
            // none.
            if (identity == u"org.example.editor"_s)
                return u"Editor Studio"_s;
            return std::nullopt;
        });
    tracker.startTracking();
    // Advances 45 minutes, which the tab later shows as "45m".
    scheduler.advance(45 * 60 * 1000);
    auto report = test::start(tracker.reportToBackend());
    // The upload must finish before the tab asks for the report.
    ASSERT_TRUE(test::spinUntil([&report] { return report->done(); }));

    ScreenTimeTabModel model({ScreenTimeTabModel::fromApi(api), TextLookup::translated()});
    ScreenTimeTab tab(model);
    tab.resize(1000, 800);
    tab.show();
    QM_ASSERT_EVENTUALLY(!model.isLoading(), 10000);
    // On failure the message shows the model's error as a user would see it.
    ASSERT_TRUE(model.report()) << userFacingDescription(model.error()).toStdString();
    QM_ASSERT_EVENTUALLY(!tab.findChildren<QWidget *>(u"appRow"_s).isEmpty(), 2000);
    const QList<QWidget *> apps = tab.findChildren<QWidget *>(u"appRow"_s);
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0]->findChild<QLabel *>(u"rowLabel"_s)->text(), u"Editor Studio"_s);
    EXPECT_EQ(apps[0]->findChild<QLabel *>(u"rowMinutes"_s)->text(), u"45m"_s);
    ASSERT_FALSE(model.content().bars.isEmpty());
    // The last bar is the clock's own day of the month.
    EXPECT_EQ(model.content().bars.last().dayLabel, u"06"_s);
}

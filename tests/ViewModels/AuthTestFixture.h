#pragma once

// A sign-in model against the development backend, with time moved by hand,
// a stand-in store and a stand-in for the desktop's browser.
#include "Services/BackendTestEnv.h"

#include "ViewModels/Auth/AuthModel.h"
#include "support/FakeDesktopActions.h"
#include "support/ManualClock.h"

#include "support/ManualScheduler.h"
#include "support/RunTask.h"

#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

namespace qm::test {

// A task that is done at once.
inline QCoro::Task<> doneAtOnce()
{
    co_return;
}

class AuthFixture : public BackendTest
{
public:
    static constexpr const char *kCodePath = "/auth/device-code";
    static constexpr const char *kPollPath = "/auth/device-code/poll";

    void SetUp() override
    {
        BackendTest::SetUp();
        api = std::make_unique<APIService>(clientOptions());
    }

    virtual APIService::Options clientOptions() { return options(); }

    AuthModel &model()
    {
        if (!m_model)
            m_model = std::make_unique<AuthModel>(deps());
        return *m_model;
    }
    AuthModel::Deps deps()
    {
        AuthModel::Store store;
        store.setCurrentUser = [this](QMUser user) { currentUser = std::move(user); };
        // Counts here and hands back a task that holds nothing of the fixture.
        store.bootstrap = [this] {
            ++bootstraps;
            return doneAtOnce();
        };
        store.outcome = [this] { return outcome; };
        return AuthModel::Deps{*api,      env.defaults(),
                               scheduler, clock,
                               store,     []() -> QCoro::Task<QString> { co_return QStringLiteral("Test computer"); },
                               desktop,   [] { return QStringLiteral("Europe/Istanbul"); },
                               texts};
    }

    int codeRequests() const { return backend.requestCount("POST", QString::fromLatin1(kCodePath)); }
    int polls() const { return backend.requestCount("POST", QString::fromLatin1(kPollPath)); }

    // Waits until nothing of the model is on its way.
    void settle()
    {
        ASSERT_TRUE(spinUntil([&] { return !model().isRequestingDeviceCode() && !model().isPollingDeviceCode(); }));
    }
    // Waits until the backend has seen `count` polls and their replies are in.
    void settleAfterPolls(int count)
    {
        ASSERT_TRUE(spinUntil([&] { return polls() >= count; }));
        settle();
    }

    // A code reply as the backend would send it, with the chosen interval and lifetime.
    QJsonObject code(qint64 interval, qint64 expiresIn, const QString &deviceCode = QStringLiteral("dc-1"))
    {
        return QJsonObject{{QStringLiteral("deviceCode"), deviceCode},
                           {QStringLiteral("userCode"), QStringLiteral("WDJB-MJHT")},
                           {QStringLiteral("verificationUrl"), backend.verificationUrl()},
                           {QStringLiteral("verificationUrlComplete"),
                            backend.verificationUrl() + QStringLiteral("?user_code=WDJB-MJHT")},
                           {QStringLiteral("expiresIn"), expiresIn},
                           {QStringLiteral("interval"), interval}};
    }
    void scriptCode(const QJsonObject &reply)
    {
        backend.script("POST", QString::fromLatin1(kCodePath), dev::DevReply::json(reply));
    }
    void scriptPoll(const dev::DevReply &reply) { backend.script("POST", QString::fromLatin1(kPollPath), reply); }
    static dev::DevReply status(const QString &value)
    {
        return dev::DevReply::json(QJsonObject{{QStringLiteral("status"), value}});
    }
    // An approval carrying a live session of the demo user.
    dev::DevReply approval()
    {
        const dev::DevBackend::Tokens t = backend.signIn(dev::DevBackend::sampleUser());
        return dev::DevReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("approved")},
                                               {QStringLiteral("accessToken"), t.accessToken},
                                               {QStringLiteral("refreshToken"), t.refreshToken},
                                               {QStringLiteral("user"), dev::DevBackend::sampleUser()}});
    }

    // Opens the window and waits for the code and its first poll.
    void startWithCode(const QJsonObject &reply)
    {
        scriptCode(reply);
        model().appear();
        settleAfterPolls(1);
    }

    ManualClock clock;
    ManualScheduler scheduler{clock};
    std::unique_ptr<APIService> api;
    std::optional<QMUser> currentUser;
    int bootstraps = 0;
    AuthModel::LoadOutcome outcome = AuthModel::LoadOutcome::signedIn;
    // The browser: what the sign-in asked it to open.
    FakeDesktopActions desktop;
    const QList<QUrl> &opened = desktop.opened;
    // The texts the model's content is made with; set before model().
    TextLookup texts = TextLookup::translated();

    // The failure's text as the window shows it.
    std::optional<QString> shownFailure()
    {
        const std::optional<AuthFailure> &failure = model().deviceAuthFailure();
        return failure ? std::optional<QString>(failure->text(texts)) : std::nullopt;
    }

private:
    std::unique_ptr<AuthModel> m_model;
};

} // namespace qm::test

#pragma once

#include "Models/DeviceCodePollResponse.h"
#include "Models/DeviceCodeResponse.h"
#include "Models/QMUser.h"
#include "Platform/Scheduler.h"
#include "Services/TextLookup.h"
#include "ViewModels/Auth/AuthContent.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <map>
#include <optional>

namespace qm {

class APIService;
class AppState;
class Clock;
class Defaults;
class DesktopActions;

// One device-code sign-in: asks the backend for a code, opens the approval
// page in the browser a moment later, polls until the user has approved this
// computer there, then stores the tokens, publishes the user, applies the
// wizard's stored choices and runs the start-up load. Closing the sign-in
// window does not end it: the shell owns this object, so an approval that
// arrives while the window is gone still completes.
//
// Every code asked for starts a new attempt. Replies, ticks and outcomes of
// an earlier attempt change nothing in a later one, and each attempt has at
// most one poll in flight.
//
// Main thread only. Nothing of the sign-in is logged: no code, no reply, no
// token.
class AuthModel : public QObject
{
    Q_OBJECT
public:
    // Where the start-up load after an approval left the application.
    enum class LoadOutcome {
        signedIn,
        // Not signed in, but a gate's window takes over (onboarding,
        // maintenance, a required update); the load runs again behind it.
        heldByGate,
        signedOut,
    };
    Q_ENUM(LoadOutcome)

    // The store the sign-in completes into.
    struct Store
    {
        std::function<void(QMUser)> setCurrentUser;
        std::function<QCoro::Task<>()> bootstrap;
        std::function<LoadOutcome()> outcome;

        // The application's one store.
        static Store of(AppState &state);
    };

    struct Deps
    {
        APIService &api;
        // Holds the wizard's stored choices.
        Defaults &defaults;
        Scheduler &scheduler;
        const Clock &clock;
        Store store;
        // The name this computer registers under (the start-up load's own).
        std::function<QCoro::Task<QString>()> computerName;
        // Opens the approval page in the user's browser.
        DesktopActions &desktop;
        // The zone the wizard's schedule runs in. Empty: the system's zone.
        std::function<QString()> timeZoneId = {};
        TextLookup text;
    };

    // The approval page opens this long after a code arrives.
    static constexpr std::chrono::milliseconds kBrowserDelay{2000};

    explicit AuthModel(Deps deps, QObject *parent = nullptr);
    ~AuthModel() override;

    // --- what the sign-in window shows -------------------------------------
    const AuthContent &content() const { return m_content; }

    const std::optional<DeviceCodeResponse> &deviceCode() const { return m_deviceCode; }
    bool isExpired() const { return m_isExpired; }
    bool isRequestingDeviceCode() const { return m_isRequestingDeviceCode; }
    // A poll of the current code is on its way.
    bool isPollingDeviceCode() const { return m_isPollingDeviceCode; }
    const std::optional<QDateTime> &deviceCodeExpiresAt() const { return m_deviceCodeExpiresAt; }
    // Why the attempt stopped, when it failed.
    const std::optional<AuthFailure> &deviceAuthFailure() const { return m_deviceAuthFailure; }
    // The poll timer runs.
    bool isPolling() const { return bool(m_pollTimer); }
    // Approved: the tokens are stored and the rest of the sign-in runs.
    bool isCompleting() const { return m_isCompleting; }
    // The alert of an approval page that cannot be opened.
    bool showError() const { return m_showError; }

    // --- what the window does ------------------------------------------------
    // The window was opened: goes on polling a code that is still good
    // (at once, so the deadline is checked), otherwise asks for a new one.
    void appear();
    // The window was closed: the polling stops; a request under way goes on.
    void disappear();
    // The try-again buttons: a new code.
    void tryAgain();
    // The open-browser button: the approval page of the code held, if any.
    void openBrowserForCurrentCode();
    void dismissAlert();

signals:
    void contentChanged();
    // The sign-in after an approval has run its course: tokens, user,
    // choices and the start-up load.
    void completed(qm::AuthModel::LoadOutcome outcome);

private:
    // Makes the content again and says so.
    void publish();
    void resumeOrStartDeviceAuth();
    void stopPolling();
    void loadDeviceCode(bool forceRefresh);
    void beginPolling(qint64 interval);
    void pollDeviceAuthorization(quint64 attempt);
    void applyPollReply(quint64 attempt, DeviceCodePollResponse reply);
    void applyPollFailure(quint64 attempt, const std::exception_ptr &error);
    void completeDeviceAuthorization(quint64 attempt, DeviceCodePollResponse reply);
    void finishCompletion(quint64 attempt);
    void openBrowser(const DeviceCodeResponse &code);
    void openBrowserLater(const DeviceCodeResponse &code);

    Deps m_deps;
    AuthContent m_content;

    bool m_showError = false;
    std::optional<DeviceCodeResponse> m_deviceCode;
    Scheduler::TimerPtr m_pollTimer;
    bool m_isExpired = false;
    bool m_isRequestingDeviceCode = false;
    bool m_isPollingDeviceCode = false;
    std::optional<QDateTime> m_deviceCodeExpiresAt;
    std::optional<AuthFailure> m_deviceAuthFailure;
    bool m_isCompleting = false;
    // The steps after an approval are under way.
    bool m_isFinishing = false;

    // Counts the codes asked for; every reply and tick carries the number of
    // the attempt it belongs to.
    quint64 m_attempt = 0;
    // Approval pages waiting for their moment. A newer code or a closed
    // window does not call them off.
    std::map<quint64, Scheduler::TimerPtr> m_pendingOpens;
    quint64 m_nextOpen = 0;
};

} // namespace qm

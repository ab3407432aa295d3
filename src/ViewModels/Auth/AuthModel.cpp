#include "ViewModels/Auth/AuthModel.h"

#include "Models/Vocabulary.h"
#include "Platform/Async.h"
#include "Platform/Clock.h"
#include "Platform/DesktopActions.h"
#include "Services/APIError.h"
#include "Services/APIService.h"
#include "State/AppState.h"
#include "ViewModels/Auth/OnboardingSetupReplay.h"
#include "ViewModels/Auth/VerificationAddress.h"

#include <QPointer>

#include <algorithm>

namespace qm {

namespace {

// A backend that asks for hours between polls is taken at its word only up
// to a day: beyond that the timer's arithmetic would overflow.
constexpr qint64 kLongestPollSeconds = 24 * 60 * 60;

// What follows an approval, as one task that needs nothing of the model: it
// runs to its end also when the model is gone.
QCoro::Task<> finishSignIn(OnboardingSetupReplay::Deps replay, std::function<QCoro::Task<>()> bootstrap)
{
    // Named tasks: the compiler this builds with may destroy a temporary
    // inside an awaited expression twice.
    QCoro::Task<> applied = OnboardingSetupReplay::apply(std::move(replay));
    co_await std::move(applied);
    QCoro::Task<> loaded = bootstrap();
    co_await std::move(loaded);
}

} // namespace

AuthModel::Store AuthModel::Store::of(AppState &state)
{
    Store store;
    store.setCurrentUser = [&state](QMUser user) { state.setCurrentUser(std::move(user)); };
    store.bootstrap = [&state]() { return state.bootstrap(); };
    store.outcome = [&state]() {
        if (state.isAuthenticated())
            return LoadOutcome::signedIn;
        if (state.isOnboarding() || state.isMaintenanceMode() || state.requiresForceUpdate())
            return LoadOutcome::heldByGate;
        return LoadOutcome::signedOut;
    };
    return store;
}

AuthModel::AuthModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    m_content = AuthContent::make({}, m_deps.text);
}

void AuthModel::publish()
{
    AuthContent::Input input;
    input.hasCode = m_deviceCode.has_value();
    if (m_deviceCode)
        input.userCode = m_deviceCode->userCode;
    input.isExpired = m_isExpired;
    input.isRequestingDeviceCode = m_isRequestingDeviceCode;
    input.failure = m_deviceAuthFailure;
    input.showError = m_showError;
    m_content = AuthContent::make(input, m_deps.text);
    emit contentChanged();
}

AuthModel::~AuthModel() = default;

void AuthModel::appear()
{
    resumeOrStartDeviceAuth();
}

void AuthModel::disappear()
{
    stopPolling();
    publish();
}

void AuthModel::tryAgain()
{
    loadDeviceCode(true);
}

void AuthModel::openBrowserForCurrentCode()
{
    if (m_deviceCode)
        openBrowser(*m_deviceCode);
}

void AuthModel::dismissAlert()
{
    m_showError = false;
    publish();
}

void AuthModel::resumeOrStartDeviceAuth()
{
    // An approved code is never polled again: a second approval reply would
    // sign in twice.
    if (m_isFinishing)
        return;
    // A sign-in that has run its course (the user may have signed out since):
    // a window opened now starts over.
    if (m_isCompleting) {
        loadDeviceCode(true);
        return;
    }
    if (!m_isExpired && m_deviceCode) {
        m_deviceAuthFailure.reset();
        beginPolling(m_deviceCode->interval);
        publish();
        pollDeviceAuthorization(m_attempt);
        return;
    }
    loadDeviceCode(true);
}

void AuthModel::stopPolling()
{
    // The flag of a poll on its way stays set until that poll's reply is
    // in, so that stopping and starting again never sends a second one.
    m_pollTimer.reset();
}

void AuthModel::loadDeviceCode(bool forceRefresh)
{
    if (m_isRequestingDeviceCode || m_isFinishing)
        return;
    if (!forceRefresh && m_deviceCode && !m_isExpired) {
        beginPolling(m_deviceCode->interval);
        return;
    }
    stopPolling();
    ++m_attempt;
    m_isPollingDeviceCode = false;
    m_isCompleting = false;
    m_isRequestingDeviceCode = true;
    m_isExpired = false;
    m_deviceAuthFailure.reset();
    m_deviceCode.reset();
    m_deviceCodeExpiresAt.reset();
    publish();

    const quint64 attempt = m_attempt;
    launch(
        this, m_deps.api.requestDeviceCode(),
        [this, attempt](DeviceCodeResponse code) {
            if (attempt != m_attempt)
                return;
            m_deviceCode = code;
            m_deviceCodeExpiresAt = m_deps.clock.now().addSecs(code.expiresIn);
            beginPolling(code.interval);
            openBrowserLater(code);
            m_isRequestingDeviceCode = false;
            publish();
            pollDeviceAuthorization(attempt);
        },
        [this, attempt](const std::exception_ptr &error) {
            if (attempt != m_attempt)
                return;
            m_deviceAuthFailure = AuthFailure{AuthFailure::Kind::failed, error};
            m_isRequestingDeviceCode = false;
            publish();
        });
}

void AuthModel::beginPolling(qint64 interval)
{
    stopPolling();
    const qint64 seconds = std::clamp<qint64>(interval, 1, kLongestPollSeconds);
    const quint64 attempt = m_attempt;
    m_pollTimer
        = m_deps.scheduler.every(std::chrono::seconds(seconds), [this, attempt] { pollDeviceAuthorization(attempt); });
}

void AuthModel::pollDeviceAuthorization(quint64 attempt)
{
    if (attempt != m_attempt || !m_deviceCode || m_isCompleting)
        return;
    if (m_isPollingDeviceCode)
        return;
    if (m_deviceCodeExpiresAt && m_deps.clock.now() >= *m_deviceCodeExpiresAt) {
        stopPolling();
        m_isExpired = true;
        m_deviceAuthFailure.reset();
        publish();
        return;
    }
    m_isPollingDeviceCode = true;
    publish();
    launch(
        this, m_deps.api.pollDeviceCode(m_deviceCode->deviceCode),
        [this, attempt](DeviceCodePollResponse reply) { applyPollReply(attempt, std::move(reply)); },
        [this, attempt](const std::exception_ptr &error) { applyPollFailure(attempt, error); });
}

void AuthModel::applyPollReply(quint64 attempt, DeviceCodePollResponse reply)
{
    if (attempt != m_attempt)
        return;
    m_isPollingDeviceCode = false;
    if (reply.status == vocab::kPollStatusApproved) {
        completeDeviceAuthorization(attempt, std::move(reply));
    } else if (reply.status == vocab::kPollStatusDenied) {
        stopPolling();
        m_deviceAuthFailure = AuthFailure{AuthFailure::Kind::denied};
    }
    // "pending" and anything unknown: the timer polls again.
    publish();
}

void AuthModel::applyPollFailure(quint64 attempt, const std::exception_ptr &error)
{
    if (attempt != m_attempt)
        return;
    m_isPollingDeviceCode = false;
    stopPolling();
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        if (e.kind() == APIError::Kind::server && e.statusCode() == 404) {
            m_isExpired = true;
            m_deviceAuthFailure.reset();
        } else {
            m_deviceAuthFailure = AuthFailure{AuthFailure::Kind::failed, error};
        }
    } catch (...) {
        m_deviceAuthFailure = AuthFailure{AuthFailure::Kind::failed, error};
    }
    publish();
}

void AuthModel::completeDeviceAuthorization(quint64 attempt, DeviceCodePollResponse reply)
{
    stopPolling();
    if (!reply.accessToken || !reply.refreshToken || !reply.user) {
        m_deviceAuthFailure = AuthFailure{AuthFailure::Kind::generic};
        return;
    }
    m_isCompleting = true;
    m_isFinishing = true;
    m_deps.api.setTokens(*reply.accessToken, *reply.refreshToken);
    m_deps.store.setCurrentUser(*reply.user);
    OnboardingSetupReplay::Deps replay{m_deps.api,          m_deps.defaults,   m_deps.clock,
                                       m_deps.computerName, m_deps.timeZoneId, m_deps.text};
    launch(
        this, finishSignIn(std::move(replay), m_deps.store.bootstrap), [this, attempt] { finishCompletion(attempt); },
        // Neither step throws; should one ever do, the outcome still decides.
        [this, attempt](const std::exception_ptr &) { finishCompletion(attempt); });
}

void AuthModel::finishCompletion(quint64 attempt)
{
    if (attempt != m_attempt)
        return;
    m_isFinishing = false;
    const LoadOutcome outcome = m_deps.store.outcome ? m_deps.store.outcome() : LoadOutcome::signedIn;
    if (outcome == LoadOutcome::signedOut) {
        // No window would ever take over: offer a way on instead of waiting.
        m_isCompleting = false;
        m_deviceAuthFailure = AuthFailure{AuthFailure::Kind::generic};
        publish();
    }
    emit completed(outcome);
}

void AuthModel::openBrowserLater(const DeviceCodeResponse &code)
{
    const quint64 id = m_nextOpen++;
    m_pendingOpens[id] = m_deps.scheduler.after(kBrowserDelay, [this, id, code] {
        m_pendingOpens.erase(id);
        openBrowser(code);
    });
}

void AuthModel::openBrowser(const DeviceCodeResponse &code)
{
    const std::optional<QUrl> address = VerificationAddress::choose(code);
    if (!address) {
        m_showError = true;
        publish();
        return;
    }
    m_deps.desktop.openUrl(*address);
}

} // namespace qm

// The account's own operations.

#include "State/AppState.h"

#include "Platform/Log.h"
#include "Services/APIService.h"

#include <QPointer>

namespace qm {

QCoro::Task<> AppState::deleteAccount()
{
    // The store may be gone by the time the backend answers (a test's, or at
    // exit): then there is nobody left to sign out.
    QPointer<AppState> self(this);
    auto reply = m_deps.services.api.deleteAccount();
    co_await std::move(reply);
    if (!self)
        co_return;
    log(QStringLiteral("[AppState] Account deleted — signing out"));
    self->logout();
}

} // namespace qm

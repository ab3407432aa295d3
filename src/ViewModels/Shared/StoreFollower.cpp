#include "ViewModels/Shared/StoreFollower.h"

#include "State/AppState.h"

namespace qm {

StoreFollower::StoreFollower(const AppState &state, std::initializer_list<Signal> storeSignals,
                             std::function<void()> changed, QObject *parent)
    : QObject(parent)
    , m_changed(std::move(changed))
{
    // At once, not coalesced: a screen shows the store as it stands when the
    // signal's emitter returns, and a test needs no turn of the event loop.
    for (const Signal signal : storeSignals) {
        connect(&state, signal, this, [this] {
            if (m_changed)
                m_changed();
        });
        ++m_followed;
    }
}

} // namespace qm

#pragma once

#include <QObject>

#include <functional>
#include <initializer_list>

namespace qm {

class AppState;

// Follows the store for a display-only screen: each of the named store
// signals runs `changed` (the model reads its values again and emits its
// contentChanged). Made as a child of the model, so the following ends with
// the model; the model never connects store signals by hand.
//
//     new StoreFollower(state, {&AppState::maintenanceMessageChanged},
//                       [this] { emit contentChanged(); }, this);
class StoreFollower final : public QObject
{
    Q_OBJECT
public:
    using Signal = void (AppState::*)();

    StoreFollower(const AppState &state, std::initializer_list<Signal> storeSignals, std::function<void()> changed,
                  QObject *parent);

    // The number of store signals followed.
    int followed() const { return m_followed; }

private:
    std::function<void()> m_changed;
    int m_followed = 0;
};

} // namespace qm

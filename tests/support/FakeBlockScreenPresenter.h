#pragma once

#include "Services/BlockScreenPresenter.h"

#include <QList>

namespace qm::test {

// Keeps the screens shown and behaves as the block window does: a new screen
// replaces the one up and drops its dismiss action; dismiss() takes the
// screen down and runs the action once.
class FakeBlockScreenPresenter : public BlockScreenPresenter
{
public:
    void showBlockModal(const BlockScreenRequest &request, std::function<void()> onDismissAction) override
    {
        shown << request;
        isUp = true;
        m_pending = std::move(onDismissAction);
    }

    void dismiss() override
    {
        ++dismissCalls;
        isUp = false;
        auto action = std::exchange(m_pending, nullptr);
        if (action)
            action();
    }

    void bringToFront() override
    {
        if (isUp)
            ++broughtToFront;
    }

    QList<BlockScreenRequest> shown;
    int broughtToFront = 0;
    bool isUp = false;
    int dismissCalls = 0;

private:
    std::function<void()> m_pending;
};

} // namespace qm::test

#pragma once

#include "Services/BlockScreenPresenter.h"

#include <QList>

namespace qm::test {

// Keeps the screens shown and behaves as the block window does: a new screen
// replaces the one up and drops its dismiss action; dismiss() takes the
// screen down and runs the action once, as closed; continueAnyway() does so
// as the user's confirmed "Continue anyway" does.
class FakeBlockScreenPresenter : public BlockScreenPresenter
{
public:
    void showBlockModal(const BlockScreenRequest &request, DismissAction onDismissAction) override
    {
        shown << request;
        isUp = true;
        m_pending = std::move(onDismissAction);
    }

    void dismiss() override
    {
        ++dismissCalls;
        takeDown(BlockScreenExit::Closed);
    }

    void continueAnyway() { takeDown(BlockScreenExit::Continued); }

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
    void takeDown(BlockScreenExit exit)
    {
        isUp = false;
        auto action = std::exchange(m_pending, nullptr);
        if (action)
            action(exit);
    }

    DismissAction m_pending;
};

} // namespace qm::test

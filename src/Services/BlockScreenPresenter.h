#pragma once

#include "Services/BlockScreenRequest.h"

#include <functional>

namespace qm {

// Puts block screens in front of the user. At most one screen is up at a time.
class BlockScreenPresenter
{
public:
    virtual ~BlockScreenPresenter() = default;

    // Shows a screen. One already up is taken down and replaced; its dismiss
    // action is dropped without running. onDismissAction runs at most once,
    // when this screen goes through one of its own buttons or dismiss().
    virtual void showBlockModal(const BlockScreenRequest &request, std::function<void()> onDismissAction) = 0;

    // Takes down the screen that is up, if any, then runs its dismiss action,
    // if any. A second call runs nothing.
    virtual void dismiss() = 0;

    // Raises the screen that is up, if any, and gives it the keyboard.
    virtual void bringToFront() = 0;
};

} // namespace qm

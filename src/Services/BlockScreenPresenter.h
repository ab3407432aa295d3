#pragma once

#include "Services/BlockScreenRequest.h"

#include <functional>

namespace qm {

// How a block screen went away, as its dismiss action is told.
enum class BlockScreenExit {
    // Its primary button, another of its buttons that only closes it,
    // dismiss(), or its window lost.
    Closed,
    // The user confirmed going on past it ("Continue anyway").
    Continued,
};

// Puts block screens in front of the user. At most one screen is up at a time.
class BlockScreenPresenter
{
public:
    // Runs once when a screen goes through one of its own buttons or
    // dismiss(), told how it went.
    using DismissAction = std::function<void(BlockScreenExit)>;

    virtual ~BlockScreenPresenter() = default;

    // Shows a screen. One already up is taken down and replaced; its dismiss
    // action is dropped without running. onDismissAction runs at most once,
    // when this screen goes through one of its own buttons or dismiss().
    virtual void showBlockModal(const BlockScreenRequest &request, DismissAction onDismissAction) = 0;

    // Takes down the screen that is up, if any, then runs its dismiss action,
    // if any, as closed. A second call runs nothing.
    virtual void dismiss() = 0;

    // Raises the screen that is up, if any, and gives it the keyboard.
    virtual void bringToFront() = 0;
};

} // namespace qm

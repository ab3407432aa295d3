#pragma once

#include "ViewModels/BlockModal/BlockScreenContent.h"

#include <functional>
#include <memory>

namespace qm {

// What the block screen's buttons do. An empty action means the screen has
// no such button.
struct BlockScreenActions
{
    // The primary button (and Escape).
    std::function<void()> onDismiss;
    // "Continue anyway", after the screen's own confirmation.
    std::function<void()> onContinue;
    // The budget screen's tasks button.
    std::function<void()> onOpenTasks;
    // Not a button: the window was destroyed without one being pressed. The
    // screen has ended all the same, and whatever waits for its end must not
    // wait for ever.
    std::function<void()> onWindowLost;
};

// One block window on the screen, as its controller drives it.
class BlockWindow
{
public:
    virtual ~BlockWindow() = default;

    // Puts the window in front of every other and gives it the keyboard.
    // Only its buttons and Escape end it: a close from the window manager is
    // refused, and the window comes back when minimised or hidden.
    virtual void present() = 0;

    // Takes the window off the screen at once; it is closed and freed on a
    // later turn of the event loop, so a button of the window may call this
    // from its own handler.
    virtual void takeDown() = 0;
};

// Builds the window that shows content and routes its buttons to actions.
using BlockWindowFactory
    = std::function<std::unique_ptr<BlockWindow>(const BlockScreenContent &content, const BlockScreenActions &actions)>;

} // namespace qm

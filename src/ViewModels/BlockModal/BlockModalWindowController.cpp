/*
 * Shows one block window at a time and routes its buttons back through dismissSteps. Every show
 * increments m_generation and wraps each button in forWindow, so presses from a replaced or
 * taken-down window are dropped. The caller's dismiss action is held until the screen ends by a
 * button, a lost window or dismiss(), and it runs once, after the window is gone.
 */
#include "ViewModels/BlockModal/BlockModalWindowController.h"

#include "Platform/AppEvents.h"
#include "Platform/Clock.h"
#include "Services/TextLookup.h"

#include <QPointer>

namespace qm {

BlockModalWindowController::BlockModalWindowController(BlockWindowFactory windowFactory, TamperReporter reportTampering,
                                                       const Clock &clock, TextLookup text, AppEvents &events,
                                                       QObject *parent)
    : QObject(parent)
    , m_windowFactory(std::move(windowFactory))
    , m_reportTampering(std::move(reportTampering))
    , m_clock(clock)
    , m_text(std::move(text))
    , m_events(events)
{
}

BlockModalWindowController::~BlockModalWindowController()
{
    // Takes the window down without running the pending dismiss action.
    cleanupWindow();
}

std::function<void()> BlockModalWindowController::forWindow(quint64 generation, std::function<void()> action)
{
    // A QPointer, so a press arriving after the controller is destroyed does nothing.
    QPointer<BlockModalWindowController> self(this);
    return [self, generation, action = std::move(action)] {
        // A window that was replaced may still deliver a press (its
        // confirmation, a queued key): it must not take down its successor.
        if (!self || !self->m_window || self->m_generation != generation)
            return;
        action();
    };
}

void BlockModalWindowController::showBlockModal(const BlockScreenRequest &request, DismissAction onDismissAction)
{
    // The screen up is replaced; its caller's action is dropped unrun.
    if (m_window)
        cleanupWindow();
    m_pendingDismissAction = std::move(onDismissAction);
    const quint64 generation = ++m_generation;

    BlockScreenActions actions;
    actions.onDismiss = forWindow(generation, [this] { dismissSteps(BlockScreenExit::Closed); });
    // A window destroyed from outside ends the screen as a dismissal does, so
    // the caller's marker clears and the next activation blocks again.
    actions.onWindowLost = forWindow(generation, [this] { dismissSteps(BlockScreenExit::Closed); });
    // Budget screens never offer a bypass, even when the request allows one.
    if (request.allowBypass && request.variant != MacBlockVariant::Budget) {
        const bool guardianWatching = request.guardianMessage.has_value();
        const QString appName = request.appName;
        actions.onContinue = forWindow(generation, [this, guardianWatching, appName] {
            // Any guardian message, even an empty one, makes the bypass reported; without a
            // reporter the screen is only dismissed.
            if (guardianWatching && m_reportTampering) {
                m_reportTampering(QStringLiteral("bypass_attempt"),
                                  m_text(QString::fromLatin1(trKey("blockScreen.continue")), {})
                                      + QStringLiteral(" \u2014 ") + appName);
            }
            dismissSteps(BlockScreenExit::Continued);
        });
    }
    if (request.variant == MacBlockVariant::Budget) {
        actions.onOpenTasks = forWindow(generation, [this] {
            // Dismisses first, so the caller's action has run before the main window is asked for.
            dismissSteps(BlockScreenExit::Closed);
            emit m_events.showSettingsWindow();
        });
    }

    const int hour = m_clock.now().toLocalTime().time().hour();
    const BlockScreenContent content
        = BlockScreenContent::make(request, hour, bool(actions.onContinue), bool(actions.onOpenTasks), m_text);
    m_window = m_windowFactory(content, actions);
    // When the factory gives no window, the dismiss action stays pending, and a later dismiss()
    // still runs it.
    if (m_window)
        m_window->present();
}

void BlockModalWindowController::dismiss()
{
    dismissSteps(BlockScreenExit::Closed);
}

void BlockModalWindowController::bringToFront()
{
    if (m_window)
        m_window->present();
}

void BlockModalWindowController::dismissSteps(BlockScreenExit exit)
{
    // The action is taken out before the window goes, so it runs at most once even if taking the
    // window down re-enters this method; a new screen it shows keeps its own action.
    auto action = std::exchange(m_pendingDismissAction, nullptr);
    cleanupWindow();
    if (action)
        action(exit);
}

void BlockModalWindowController::cleanupWindow()
{
    // m_window is cleared before takeDown, so a window-lost callback fired during the takedown
    // finds no window and forWindow ignores it.
    std::unique_ptr<BlockWindow> window = std::move(m_window);
    if (window)
        window->takeDown();
}

} // namespace qm

#pragma once

#include "Services/BlockScreenPresenter.h"
#include "ViewModels/BlockModal/BlockScreenContent.h"
#include "ViewModels/BlockModal/BlockWindow.h"

#include <QObject>

#include <functional>
#include <memory>

namespace qm {

class AppEvents;
class Clock;

// Puts the block screen in a floating window in front of everything, keeps at
// most one such window, and turns the screen's buttons into effects: close and
// run the caller's dismiss action; bypass (telling the guardian when a guardian
// message is in force); open the main window from the budget screen.
class BlockModalWindowController : public QObject, public BlockScreenPresenter
{
    Q_OBJECT
public:
    // Sends one tamper report to the backend, without waiting for it.
    using TamperReporter = std::function<void(const QString &eventType, const QString &details)>;

    BlockModalWindowController(BlockWindowFactory windowFactory, TamperReporter reportTampering, const Clock &clock,
                               TextLookup text, AppEvents &events, QObject *parent = nullptr);
    ~BlockModalWindowController() override;

    void showBlockModal(const BlockScreenRequest &request, DismissAction onDismissAction) override;
    void dismiss() override;
    void bringToFront() override;

    bool isWindowUp() const { return m_window != nullptr; }

private:
    // The common end of dismiss() and every button of the screen.
    void dismissSteps(BlockScreenExit exit);
    void cleanupWindow();
    // Wraps an action of the window shown as number `generation`: it does
    // nothing once that window has been replaced or taken down.
    std::function<void()> forWindow(quint64 generation, std::function<void()> action);

    BlockWindowFactory m_windowFactory;
    TamperReporter m_reportTampering;
    const Clock &m_clock;
    TextLookup m_text;
    AppEvents &m_events;

    std::unique_ptr<BlockWindow> m_window;
    DismissAction m_pendingDismissAction;
    quint64 m_generation = 0;
};

} // namespace qm

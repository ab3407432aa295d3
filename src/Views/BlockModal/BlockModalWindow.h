#pragma once

#include "Views/BlockModal/BlockModalView.h"
#include "Views/BlockModal/BlockWindow.h"

#include <QPointer>
#include <QWidget>

namespace qm {

// The block screen's window: frameless, above every other window and on
// every desktop, centred on the screen the user works on, and given the
// keyboard when shown so that Escape reaches it.
class BlockModalWindow : public BlockWindow
{
public:
    BlockModalWindow(const BlockScreenContent &content, const BlockScreenActions &actions);
    ~BlockModalWindow() override;

    void present() override;
    void takeDown() override;

    // The top-level window and the card inside it; none once taken down and
    // deleted.
    QWidget *window() const { return m_window; }
    BlockModalView *view() const { return m_view; }

    // Builds the real window; the controller's factory.
    static std::unique_ptr<BlockWindow> make(const BlockScreenContent &content,
                                             const BlockScreenActions &actions);

private:
    QPointer<QWidget> m_window;
    QPointer<BlockModalView> m_view;
};

} // namespace qm

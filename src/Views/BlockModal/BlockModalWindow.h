#pragma once

#include "Platform/X11WindowWatch.h"
#include "ViewModels/BlockModal/BlockWindow.h"
#include "Views/BlockModal/BlockModalView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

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

    // The window's size for the card it holds.
    QSize fittingSize() const;

    // Puts a frameless top-level window of that size in front of every
    // other, on every desktop, centred on the screen under the pointer, and
    // gives it the keyboard: how present() shows the block window.
    static void showAboveAll(QWidget *window, const QSize &size);

    // Builds the real window; the controller's factory.
    static std::unique_ptr<BlockWindow> make(const BlockScreenContent &content, const BlockScreenActions &actions);

    // Builds a window for a sample screen once, with its native window,
    // draws it off the screen and lets it go. The first window of a process
    // otherwise pays for loading the card's fonts, symbols, texts and picture
    // code, several times what putting a window up costs; done at start-up,
    // the first real screen comes up as quickly as any later one. The
    // samples' pictures are let go of again (see BlockModalView).
    static void prepare(const TextLookup &text);

private:
    // Lets go of the window: from now on it may close and go without a word.
    void release();
    // Builds the top-level window and the card in it.
    void build();
    // Watches the native window shown now for another X client's unmap or
    // destruction.
    void watchNativeWindow();
    // Another client unmapped the window: it goes back on the screen.
    void mapAgain();
    // Another client destroyed the native window: a new window takes its
    // place; where none can be made, the screen is reported lost.
    void rebuild();

    BlockScreenContent m_content;
    BlockScreenActions m_actions;
    std::unique_ptr<X11WindowWatch> m_watch;
    WId m_watched = 0;
    QPointer<QWidget> m_window;
    QPointer<BlockModalView> m_view;
    // Set once this object let go of the window; read by the window's own
    // handlers, which may outlive it.
    std::shared_ptr<bool> m_released = std::make_shared<bool>(false);
};

} // namespace qm

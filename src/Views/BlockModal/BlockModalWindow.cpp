#include "Views/BlockModal/BlockModalWindow.h"

#include "Platform/X11WindowState.h"
#include "Views/BlockModal/BlockModalView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

BlockModalWindow::BlockModalWindow(const BlockScreenContent &content, const BlockScreenActions &actions)
{
    auto *window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("blockWindow"));
    window->setWindowTitle(QStringLiteral("Quillmoor"));
    // The card has round corners: what lies outside them stays see-through.
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new BlockModalView(content, actions);
    layout->addWidget(m_view);
    m_window = window;
}

BlockModalWindow::~BlockModalWindow()
{
    // A window the controller let go of without taking it down still goes.
    if (m_window)
        m_window->deleteLater();
}

std::unique_ptr<BlockWindow> BlockModalWindow::make(const BlockScreenContent &content,
                                                    const BlockScreenActions &actions)
{
    return std::make_unique<BlockModalWindow>(content, actions);
}

void BlockModalWindow::present()
{
    if (!m_window || !m_view)
        return;
    const QSize fitting(std::max(BlockModalView::kWidth, m_view->width()), m_view->fittingHeight());
    m_window->setFixedSize(fitting);

    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        m_window->move(area.center() - QPoint(fitting.width() / 2, fitting.height() / 2));
    }

    // The window manager reads the wanted states when it maps the window;
    // a manager that only listens to requests is asked once it is up.
    const WId id = m_window->winId();
    X11WindowState::setAboveOnAllDesktopsBeforeMap(id);
    m_window->show();
    X11WindowState::requestAboveOnAllDesktops(id);
    m_window->raise();
    m_window->activateWindow();
}

void BlockModalWindow::takeDown()
{
    if (!m_window)
        return;
    // Off the screen now; closed and freed once the press that led here has
    // been handled.
    m_window->hide();
    m_window->deleteLater();
    m_window = nullptr;
    m_view = nullptr;
}

} // namespace qm

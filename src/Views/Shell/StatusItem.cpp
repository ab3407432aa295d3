#include "Views/Shell/StatusItem.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// A click on the icon closes the popover before the icon reports it; a
// report this soon after the close belongs to that click.
constexpr qint64 kSameClickMs = 300;
// The gap between the icon (or pointer) and the popover.
constexpr int kGap = 4;

QWidget *frameAround(QWidget *content, QWidget *frame)
{
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content);
    return frame;
}

QRect screenAt(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), StatusItem::kPopoverSize);
}

} // namespace

StatusItem::StatusItem(ContentFactory content, QObject *parent)
    : QObject(parent)
    , m_content(std::move(content))
{
}

StatusItem::~StatusItem()
{
    delete m_surface;
}

void StatusItem::setUp()
{
    if (m_surface)
        return;
    QWidget *content = m_content ? m_content() : nullptr;

    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        auto *window = frameAround(content, new QWidget);
        window->setWindowTitle(u"Quillmoor"_s);
        window->resize(kPopoverSize);
        m_surface = window;
        window->show();
        return;
    }

    auto *popover = new QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popover->setObjectName(u"statusPopover"_s);
    popover->setFixedSize(kPopoverSize);
    frameAround(content, popover);
    popover->installEventFilter(this);
    m_surface = popover;

    m_tray = new QSystemTrayIcon(this);
    QIcon icon;
    for (int size : {16, 18, 22, 24, 32, 48})
        icon.addPixmap(SystemSymbol::pixmap(u"shield.checkered"_s, size, Color::qmAccent()));
    m_tray->setIcon(icon);
    m_tray->setToolTip(u"Quillmoor"_s);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            togglePopover();
    });
    m_tray->show();
}

void StatusItem::togglePopover()
{
    if (!m_tray || !m_surface)
        return;
    if (m_surface->isVisible()) {
        m_surface->close();
        return;
    }
    if (m_sinceClosed.isValid() && m_sinceClosed.elapsed() < kSameClickMs)
        return;
    showPopover();
}

void StatusItem::present()
{
    if (!m_surface)
        return;
    if (!m_tray) {
        m_surface->show();
        m_surface->raise();
        m_surface->activateWindow();
        return;
    }
    if (!m_surface->isVisible())
        showPopover();
}

void StatusItem::showPopover()
{
    const QRect icon = m_tray->geometry();
    const QPoint pointer = QCursor::pos();
    const QRect screen = screenAt(icon.isValid() ? icon.center() : pointer);
    m_surface->move(popoverPosition(icon, pointer, screen));
    m_surface->show();
    m_surface->activateWindow();
    emit popoverShown();
}

QPoint StatusItem::popoverPosition(const QRect &icon, const QPoint &pointer, const QRect &screen, QSize size)
{
    const bool hasIcon = icon.isValid() && !icon.isEmpty();
    const int centreX = hasIcon ? icon.left() + icon.width() / 2 : pointer.x();
    const int below = (hasIcon ? icon.bottom() : pointer.y()) + 1 + kGap;
    const int above = (hasIcon ? icon.top() : pointer.y()) - kGap - size.height();

    int x = centreX - size.width() / 2;
    int y = below + size.height() - 1 <= screen.bottom() ? below : above;
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

bool StatusItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && event->type() == QEvent::Hide)
        m_sinceClosed.start();
    return QObject::eventFilter(watched, event);
}

} // namespace qm

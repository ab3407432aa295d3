#include "Views/Shell/StatusItem.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/FontCaches.h"
#include "Platform/StatusNotifierItem.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QProcessEnvironment>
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
// A click this close to the screen's top or bottom edge went to a panel
// along that edge.
constexpr int kPanelReach = 64;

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
    : StatusItem(std::move(content), QDBusConnection::sessionBus(), parent)
{
}

StatusItem::StatusItem(ContentFactory content, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_content(std::move(content))
    , m_bus(std::move(bus))
{
}

StatusItem::~StatusItem()
{
    delete m_surface;
}

void StatusItem::drawPopoverOffScreen()
{
    if (!m_surface || m_surface->isVisible())
        return;
    QImage scratch(kPopoverSize, QImage::Format_ARGB32_Premultiplied);
    m_surface->render(&scratch);
}

void StatusItem::setUp()
{
    if (m_surface)
        return;
    QWidget *content = m_content ? m_content() : nullptr;

    const bool hostedPanel = StatusNotifierItem::isHostedOn(m_bus);
    if (!hostedPanel && !QSystemTrayIcon::isSystemTrayAvailable()) {
        auto *window = frameAround(content, new QWidget);
        window->setWindowTitle(u"Quillmoor"_s);
        // Fixed size hints: a tiling compositor floats a window that cannot
        // be resized instead of stretching it over the screen.
        window->setFixedSize(kPopoverSize);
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
    // Drawn before the item can be clicked, and again whenever the fonts
    // were let go of, so that no click waits for them.
    drawPopoverOffScreen();
    // Its window is made now as well (on X11 a few milliseconds of window
    // properties and the icon), not on the first click. A popover closed
    // once stays in this state: made, and hidden.
    popover->winId();
    connect(&FontCaches::shared(), &FontCaches::released, this, &StatusItem::drawPopoverOffScreen);

    QIcon icon;
    for (int size : {16, 18, 22, 24, 32, 48})
        icon.addPixmap(SystemSymbol::pixmap(u"shield.checkered"_s, size, Color::qmAccent()));
    if (hostedPanel) {
        m_notifierItem = new StatusNotifierItem(
            m_bus, {u"quillmoor"_s, u"Quillmoor"_s, StatusNotifierItem::installedIconName(u"quillmoor"_s), icon}, this);
        connect(m_notifierItem, &StatusNotifierItem::activated, this,
                [this](QPoint at) { togglePopover(at.isNull() ? std::nullopt : std::optional(at)); });
        if (m_notifierItem->publish())
            return;
        // The bus would not take the item: Qt's tray icon is the way left.
        delete std::exchange(m_notifierItem, nullptr);
    }
    m_tray = new QSystemTrayIcon(this);
    m_tray->setIcon(icon);
    m_tray->setToolTip(u"Quillmoor"_s);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            togglePopover();
    });
    m_tray->show();
}

void StatusItem::togglePopover(std::optional<QPoint> click)
{
    if (!hasTray() || !m_surface)
        return;
    if (m_surface->isVisible()) {
        m_surface->close();
        return;
    }
    if (m_sinceClosed.isValid() && m_sinceClosed.elapsed() < kSameClickMs)
        return;
    showPopover(click);
}

void StatusItem::present()
{
    if (!m_surface)
        return;
    if (!hasTray()) {
        m_surface->show();
        m_surface->raise();
        m_surface->activateWindow();
        return;
    }
    if (!m_surface->isVisible())
        showPopover();
}

void StatusItem::showPopover(std::optional<QPoint> click)
{
    const QRect icon = m_tray ? m_tray->geometry() : QRect();
    std::optional<QPoint> pointer;
    if (pointerFollowsPanelClicks(QProcessEnvironment::systemEnvironment()))
        pointer = QCursor::pos();
    const QPoint anchor = icon.isValid() ? icon.center() : click.value_or(pointer.value_or(QPoint()));
    const QRect screen = screenAt(anchor);
    m_surface->move(popoverPosition(icon, click, pointer, screen));
    m_surface->show();
    m_surface->activateWindow();
    emit popoverShown();
}

QPoint StatusItem::popoverPosition(const QRect &icon, std::optional<QPoint> click, std::optional<QPoint> pointer,
                                   const QRect &screen, QSize size)
{
    const bool hasIcon = icon.isValid() && !icon.isEmpty();
    const std::optional<QPoint> point = click ? click : pointer;
    if (!hasIcon && !point)
        return {std::max(screen.left(), screen.right() + 1 - size.width()), screen.top()};

    // What the popover must stay clear of, top to bottom.
    int top = hasIcon ? icon.top() : point->y();
    int bottom = hasIcon ? icon.bottom() : point->y();
    if (!hasIcon && click) {
        // The click went to an icon that its panel centres across its
        // thickness: a click d pixels from the screen's edge leaves the
        // panel's far side about 2d from it, and the popover goes past it.
        const int fromTop = click->y() - screen.top();
        const int fromBottom = screen.bottom() - click->y();
        if (fromTop >= 0 && fromTop <= kPanelReach)
            bottom = click->y() + fromTop;
        else if (fromBottom >= 0 && fromBottom <= kPanelReach)
            top = click->y() - fromBottom;
    }
    const int centreX = hasIcon ? icon.left() + icon.width() / 2 : point->x();
    const int below = bottom + 1 + kGap;
    const int above = top - kGap - size.height();

    int x = centreX - size.width() / 2;
    int y = below + size.height() - 1 <= screen.bottom() ? below : above;
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

bool StatusItem::pointerFollowsPanelClicks(const QProcessEnvironment &environment)
{
    return environment.value(u"WAYLAND_DISPLAY"_s).isEmpty()
        && environment.value(u"XDG_SESSION_TYPE"_s) != u"wayland"_s;
}

bool StatusItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && event->type() == QEvent::Hide)
        m_sinceClosed.start();
    return QObject::eventFilter(watched, event);
}

} // namespace qm

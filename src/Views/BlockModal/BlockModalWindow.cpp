#include "Views/BlockModal/BlockModalWindow.h"

#include "Platform/X11WindowState.h"
#include "Views/BlockModal/BlockModalView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

namespace {

// The block window itself. The window manager can close, minimise or hide
// any window, frameless or not (Alt+F4, a taskbar's menu, a pager); the
// screen would be gone while the blocked application runs on. So it refuses
// every close (its own buttons take it down by hiding it), and comes back on
// the next turn of the event loop when minimised or hidden from outside.
class GuardedWindow final : public QWidget
{
public:
    GuardedWindow(std::shared_ptr<bool> released, std::function<void()> comeBack)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , m_released(std::move(released))
        , m_comeBack(std::move(comeBack))
    {
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (*m_released)
            QWidget::closeEvent(event);
        else
            event->ignore();
    }

    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
            scheduleComeBack();
    }

    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // Our own hide (taking the screen down) is not spontaneous.
        if (event->spontaneous())
            scheduleComeBack();
    }

private:
    void scheduleComeBack()
    {
        if (*m_released || m_comeBackScheduled)
            return;
        m_comeBackScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_comeBackScheduled = false;
            if (*m_released)
                return;
            setWindowState(windowState() & ~Qt::WindowMinimized);
            m_comeBack();
        });
    }

    std::shared_ptr<bool> m_released;
    std::function<void()> m_comeBack;
    bool m_comeBackScheduled = false;
};

} // namespace

BlockModalWindow::BlockModalWindow(const BlockScreenContent &content, const BlockScreenActions &actions)
    : m_content(content)
    , m_actions(actions)
{
    build();
}

void BlockModalWindow::build()
{
    // The window calls back only while this object holds it (m_released).
    auto *window = new GuardedWindow(m_released, [this] { present(); });
    window->setObjectName(QStringLiteral("blockWindow"));
    window->setWindowTitle(QStringLiteral("Quillmoor"));
    // The card has round corners: what lies outside them stays see-through.
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new BlockModalView(m_content, m_actions);
    layout->addWidget(m_view);
    m_window = window;

    // Destroyed while still held (by anything but this object): the screen
    // has ended without its buttons, and is reported lost once the
    // destruction is over.
    if (m_actions.onWindowLost) {
        QObject::connect(window, &QObject::destroyed, QCoreApplication::instance(),
                         [released = m_released, lost = m_actions.onWindowLost] {
                             if (!*released)
                                 QTimer::singleShot(0, QCoreApplication::instance(), lost);
                         });
    }
}

void BlockModalWindow::watchNativeWindow()
{
    const WId id = m_window ? m_window->winId() : 0;
    if (id == m_watched)
        return;
    m_watched = id;
    // Callbacks come on a later turn and only while the watch stands, which
    // is no longer than this object.
    m_watch = std::make_unique<X11WindowWatch>(
        id, [this] { mapAgain(); }, [this] { rebuild(); });
}

void BlockModalWindow::mapAgain()
{
    if (*m_released || !m_window || !m_window->isVisible() || m_window->isMinimized())
        return;
    const WId id = m_window->winId();
    // Iconified by the window manager: the window comes back through its
    // state change, as asked of the window manager.
    if (X11WindowWatch::isIconic(id))
        return;
    X11WindowState::setAboveOnAllDesktopsBeforeMap(id);
    if (!X11WindowWatch::mapAgain(id)) {
        // The window is gone after all; its destruction is on its way.
        return;
    }
    present();
}

void BlockModalWindow::rebuild()
{
    if (*m_released || !m_window)
        return;
    // The old window has no native window left: it goes without a word (and
    // without taking the screen with it).
    *m_released = true;
    m_window->deleteLater();
    m_window = nullptr;
    m_view = nullptr;
    m_watch.reset();
    m_watched = 0;
    m_released = std::make_shared<bool>(false);
    build();
    present();
    if (!m_window || !m_window->isVisible() || !m_window->winId()) {
        // No window could be made: the screen has ended, so whatever waits
        // for its end must not wait for ever (the next activation blocks
        // again).
        release();
        if (m_window)
            m_window->deleteLater();
        m_window = nullptr;
        m_view = nullptr;
        if (m_actions.onWindowLost)
            QTimer::singleShot(0, QCoreApplication::instance(), m_actions.onWindowLost);
    }
}

BlockModalWindow::~BlockModalWindow()
{
    // A window the controller let go of without taking it down still goes.
    release();
    if (m_window)
        m_window->deleteLater();
}

void BlockModalWindow::release()
{
    *m_released = true;
}

std::unique_ptr<BlockWindow> BlockModalWindow::make(const BlockScreenContent &content,
                                                    const BlockScreenActions &actions)
{
    return std::make_unique<BlockModalWindow>(content, actions);
}

void BlockModalWindow::prepare(const TextLookup &text)
{
    // Every kind of row and button a screen can hold, in two samples: an
    // application's screen with its schedule and the "continue anyway"
    // button, and the budget screen with its bar and tasks button.
    BlockScreenActions actions;
    actions.onDismiss = [] {};
    actions.onContinue = [] {};
    actions.onOpenTasks = [] {};
    BlockScreenRequest app;
    app.appName = QStringLiteral("Quillmoor");
    app.session = QStringLiteral("Quillmoor");
    app.allowBypass = true;
    BlockScreenRequest budget;
    budget.variant = MacBlockVariant::Budget;
    budget.appName = app.appName;
    budget.budgetUsed = 30;
    budget.budgetTotal = 60;
    const int hour = QTime::currentTime().hour();
    const BlockScreenContent samples[] = {
        BlockScreenContent::make(app, hour, true, false, text),
        BlockScreenContent::make(budget, hour, false, true, text),
    };
    for (const BlockScreenContent &content : samples) {
        BlockModalWindow sample(content, actions);
        sample.m_window->setFixedSize(sample.fittingSize());
        sample.m_window->winId();
        sample.m_window->grab();
    }
    // The samples' pictures are not kept: a real screen's picture follows
    // its application's category and the time of day, so it is seldom a
    // sample's, and two kept for nothing would be most of what the waiting
    // tray holds. The picture code they ran stays warm.
    BlockModalView::forgetPictures();
}

QSize BlockModalWindow::fittingSize() const
{
    return QSize(std::max(BlockModalView::kWidth, m_view->width()), m_view->fittingHeight());
}

void BlockModalWindow::present()
{
    if (!m_window || !m_view)
        return;
    showAboveAll(m_window, fittingSize());
    watchNativeWindow();
}

void BlockModalWindow::showAboveAll(QWidget *window, const QSize &size)
{
    window->setFixedSize(size);

    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }

    // The window manager reads the wanted states when it maps the window;
    // a manager that only listens to requests is asked once it is up.
    const WId id = window->winId();
    X11WindowState::setAboveOnAllDesktopsBeforeMap(id);
    window->show();
    X11WindowState::requestAboveOnAllDesktops(id);
    window->raise();
    window->activateWindow();
}

void BlockModalWindow::takeDown()
{
    release();
    m_watch.reset();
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

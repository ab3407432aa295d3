/*
 * Builds, raises and retires the top-level gate windows by id. Each window wraps content made by
 * the factory registered through setContent, and takes its title key and size from the fixed table
 * in lookFor. open raises a visible window; otherwise it builds a fresh GateWindow, replaces any
 * hidden one kept under the id, and emits opened. The window's accepted close emits closed through
 * its callback. close removes the entry and schedules the window's deletion, and the destructor
 * deletes whatever windows remain.
 */
#include "Views/Shell/ManagedWindows.h"

#include "Services/TextLookup.h"
#include "ViewModels/Shell/WindowChoice.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// A top-level window around one screen; says when it closes, however that
// happens.
class GateWindow : public QWidget
{
public:
    // The layout reparents the content to this window, so the content is destroyed along with it.
    GateWindow(QWidget *content, std::function<void()> onClose)
        : m_onClose(std::move(onClose))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }

protected:
    // The base handler runs first, and the callback fires only if the event is still accepted
    // afterwards.
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        if (event->isAccepted() && m_onClose)
            m_onClose();
    }

private:
    std::function<void()> m_onClose;
};

// This uses the window's own size, not its frame. For example, a 520x620 window on a 1920x1080
// available area centred at (959, 539) moves to (700, 230). With no screen at all, the window
// stays where it is.
void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace

// The table is built once, on the first call. Titles are stored as keys and only turned into text
// in open, through m_text; only onboarding sets fixedSize.
std::optional<ManagedWindows::WindowLook> ManagedWindows::lookFor(const QString &id)
{
    // Every gate window is 520 wide. The onboarding pages are drawn for one
    // frame size only, so that window keeps it.
    static const QHash<QString, WindowLook> looks{
        {QString::fromLatin1(windowids::kOnboarding),
         {QString::fromLatin1(trKey("shell.windowTitle.onboarding")), {520, 680}, true}},
        {QString::fromLatin1(windowids::kAuth), {QString::fromLatin1(trKey("shell.windowTitle.auth")), {520, 620}}},
        {QString::fromLatin1(windowids::kMaintenance),
         {QString::fromLatin1(trKey("shell.windowTitle.maintenance")), {520, 520}}},
        {QString::fromLatin1(windowids::kForceUpdate),
         {QString::fromLatin1(trKey("shell.windowTitle.forceUpdate")), {520, 620}}},
    };
    const auto found = looks.constFind(id);
    if (found == looks.cend())
        return std::nullopt;
    return *found;
}

ManagedWindows::ManagedWindows(TextLookup text, QObject *parent)
    : QObject(parent)
    , m_text(std::move(text))
{
}

// A QPointer to a window that has already been destroyed yields null here, and deleting null does
// nothing.
ManagedWindows::~ManagedWindows()
{
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
}

// Registering the same id again replaces the earlier factory.
void ManagedWindows::setContent(const QString &id, ContentFactory factory)
{
    m_content.insert(id, std::move(factory));
}

ManagedWindows::Outcome ManagedWindows::open(const QString &id, bool canBuild)
{
    // Only a visible window is raised; a hidden one kept under the id falls through and is
    // rebuilt.
    if (QWidget *existing = window(id); existing && existing->isVisible()) {
        existing->raise();
        existing->activateWindow();
        return Outcome::Raised;
    }
    // When canBuild is false, even a hidden window is not rebuilt.
    if (!canBuild)
        return Outcome::Ignored;
    const std::optional<WindowLook> look = lookFor(id);
    // An id with no registered factory gets an empty std::function here, which the check below
    // rejects.
    const ContentFactory factory = m_content.value(id);
    if (!look || !factory)
        return Outcome::Ignored;
    QWidget *content = factory();
    if (!content)
        return Outcome::Ignored;

    // The window has no parent; its lifetime rests on m_windows, close and the destructor.
    auto *window = new GateWindow(content, [this, id] { emit closed(id); });
    window->setWindowTitle(m_text(look->titleKey));
    if (look->fixedSize)
        window->setFixedSize(look->size);
    else
        window->resize(look->size);
    centreOnScreen(window);
    // The closed window this one replaces goes now; a visible one cannot be
    // here (it was raised above).
    if (QPointer<QWidget> old = m_windows.take(id))
        old->deleteLater();
    m_windows.insert(id, window);
    window->show();
    window->raise();
    window->activateWindow();
    emit opened(id);
    return Outcome::Built;
}

void ManagedWindows::close(const QString &id)
{
    // The entry is taken out first, so window(id) returns null from here on, even before the
    // deferred deletion.
    const QPointer<QWidget> window = m_windows.take(id);
    if (!window)
        return;
    // Closed first (it says so while still on screen), then let go.
    if (window->isVisible())
        window->close();
    window->deleteLater();
}

QWidget *ManagedWindows::window(const QString &id) const
{
    return m_windows.value(id).data();
}

} // namespace qm

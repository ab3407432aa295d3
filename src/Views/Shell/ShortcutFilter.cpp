/*
 * Turns Ctrl key presses into a settings tab to open or a command to run, from inside an event
 * filter. shortcutFor is the plain key table; eventFilter claims matching ShortcutOverride events
 * and acts on the KeyPress that follows. Tabs open at once, while commands are deferred to the
 * event loop.
 */
#include "Views/Shell/ShortcutFilter.h"

#include "ViewModels/SettingsWindow/SettingsTab.h"

#include <QKeyEvent>
#include <QTimer>

namespace qm {

// Only Shift rules a press out; any other extra modifier passes. For example, Ctrl+Alt+L gives
// Groups, while Ctrl+Shift+D gives nothing.
std::optional<ShortcutFilter::Shortcut> ShortcutFilter::shortcutFor(int key, Qt::KeyboardModifiers modifiers)
{
    if (!modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::ShiftModifier))
        return std::nullopt;
    switch (key) {
    case Qt::Key_D:
        return Shortcut{SettingsTab::Tag::Dashboard};
    case Qt::Key_T:
        return Shortcut{SettingsTab::Tag::Tasks};
    case Qt::Key_L:
        return Shortcut{SettingsTab::Tag::Groups};
    case Qt::Key_R:
        return Shortcut{std::nullopt, Shortcut::Command::refresh};
    case Qt::Key_B:
        return Shortcut{std::nullopt, Shortcut::Command::quickBlock};
    case Qt::Key_Q:
        return Shortcut{std::nullopt, Shortcut::Command::quit};
    default:
        return std::nullopt;
    }
}

ShortcutFilter::ShortcutFilter(Actions actions, QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
{
}

bool ShortcutFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // The cast holds because both KeyPress and ShortcutOverride events are QKeyEvents.
    const auto *key = static_cast<QKeyEvent *>(event);
    const std::optional<Shortcut> shortcut = shortcutFor(key->key(), key->modifiers());
    if (!shortcut)
        return QObject::eventFilter(watched, event);
    // Claimed before any shortcut of a screen can take it; the key press
    // that follows is where it acts.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // A tab shortcut is consumed even when no openSettingsToTab action was supplied.
    if (shortcut->tab) {
        if (m_actions.openSettingsToTab)
            m_actions.openSettingsToTab(*shortcut->tab);
        return true;
    }
    std::function<void()> command;
    switch (shortcut->command) {
    case Shortcut::Command::refresh:
        command = m_actions.refresh;
        break;
    case Shortcut::Command::quickBlock:
        command = m_actions.quickBlock;
        break;
    case Shortcut::Command::quit:
        command = m_actions.quit;
        break;
    }
    // The key press is consumed now; the command runs after it.
    if (command)
        QTimer::singleShot(0, this, [command] { command(); });
    return true;
}

} // namespace qm

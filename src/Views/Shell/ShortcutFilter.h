#pragma once

#include "ViewModels/SettingsWindow/SettingsTab.h"

#include <QObject>

#include <functional>
#include <optional>

namespace qm {

// The application's keyboard shortcuts, seen by every window of the program
// (an application-wide event filter): Ctrl+D the dashboard, Ctrl+T the tasks,
// Ctrl+L the groups, Ctrl+R a refresh, Ctrl+B the quick block, Ctrl+Q quits
// (the popover shows the last two beside its rows). Alt may be held too; Shift
// may not.
class ShortcutFilter : public QObject
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void(SettingsTab::Tag tab)> openSettingsToTab;
        std::function<void()> refresh;
        std::function<void()> quickBlock;
        std::function<void()> quit;
    };

    // What a key press asks for.
    struct Shortcut
    {
        // Run once the key press is consumed.
        enum class Command { refresh, quickBlock, quit };

        std::optional<SettingsTab::Tag> tab; // none: the command
        Command command = Command::refresh;
        friend bool operator==(const Shortcut &, const Shortcut &) = default;
    };
    static std::optional<Shortcut> shortcutFor(int key, Qt::KeyboardModifiers modifiers);

    explicit ShortcutFilter(Actions actions, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Actions m_actions;
};

} // namespace qm

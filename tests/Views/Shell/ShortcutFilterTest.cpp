/*
 * Checks the main window's keyboard shortcuts. shortcutFor maps a key plus modifiers to a tab to
 * open, to a refresh (no tab), or to a command. Ctrl must be held, and Shift makes the key
 * something else. The filter is installed on the application and takes these keys from whichever
 * widget has focus. Tab changes happen during the key press, while refresh, quick block and quit
 * run after the press has been consumed. Any other key reaches the widget unchanged.
 */
#include "Views/Shell/ShortcutFilter.h"

#include "support/Eventually.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;

namespace {

using Shortcut = ShortcutFilter::Shortcut;

} // namespace

TEST(ShortcutFilter, KeysAndModifiers)
{
    const auto ctrl = Qt::ControlModifier;
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Empty means the key is no shortcut; a Shortcut with neither a tab nor a command is the
        // refresh.
        std::optional<Shortcut> expected;
    } cases[] = {
        {"Ctrl+D opens the dashboard", Qt::Key_D, ctrl, Shortcut{SettingsTab::Tag::Dashboard}},
        {"Ctrl+T opens the tasks", Qt::Key_T, ctrl, Shortcut{SettingsTab::Tag::Tasks}},
        {"Ctrl+L opens the groups", Qt::Key_L, ctrl, Shortcut{SettingsTab::Tag::Groups}},
        {"Ctrl+R refreshes", Qt::Key_R, ctrl, Shortcut{std::nullopt}},
        {"Ctrl+B starts a quick block", Qt::Key_B, ctrl, Shortcut{std::nullopt, Shortcut::Command::quickBlock}},
        {"Ctrl+Q quits", Qt::Key_Q, ctrl, Shortcut{std::nullopt, Shortcut::Command::quit}},
        {"Ctrl+Shift+Q is not the quit", Qt::Key_Q, ctrl | Qt::ShiftModifier, std::nullopt},
        {"Alt may be held too", Qt::Key_D, ctrl | Qt::AltModifier, Shortcut{SettingsTab::Tag::Dashboard}},
        {"so may the Super key", Qt::Key_T, ctrl | Qt::MetaModifier, Shortcut{SettingsTab::Tag::Tasks}},
        {"Shift makes it another key", Qt::Key_D, ctrl | Qt::ShiftModifier, std::nullopt},
        {"the letter alone is typing", Qt::Key_D, Qt::NoModifier, std::nullopt},
        {"Alt without Ctrl is not it", Qt::Key_D, Qt::AltModifier, std::nullopt},
        {"other letters pass", Qt::Key_X, ctrl, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortcutFilter::shortcutFor(c.key, c.modifiers), c.expected);
    }
}

TEST(ShortcutFilter, TakesItsKeysFromEveryWidgetAndLeavesTheRest)
{
    QList<int> tabs;
    int refreshes = 0;
    QStringList commands;
    // The four callbacks, in order, are: open a tab, refresh, quick block and quit.
    ShortcutFilter filter({[&](SettingsTab::Tag tab) { tabs << int(tab); }, [&] { ++refreshes; },
                           [&] { commands << QStringLiteral("quick block"); },
                           [&] { commands << QStringLiteral("quit"); }});
    // Installed on the application, so it sees key events meant for any widget before they arrive.
    qApp->installEventFilter(&filter);

    QLineEdit field;
    field.show();
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));

    QTest::keyClick(&field, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    // The tags are compared as integers, Tasks first and then Dashboard. Alt held with Ctrl still
    // counts.
    EXPECT_EQ(tabs, QList<int>({6, 0}));
    // The field got no letters, so both presses were consumed by the filter.
    EXPECT_TRUE(field.text().isEmpty());

    // The refresh runs after the key press is consumed, not inside it.
    QTest::keyClick(&field, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(refreshes, 0);
    QM_ASSERT_EVENTUALLY((refreshes) == (1), 5000);
    // So do the quick block and the quit.
    QTest::keyClick(&field, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(commands.isEmpty());
    // Both commands arrive, in the order they were pressed.
    QM_ASSERT_EVENTUALLY(commands == QStringList({QStringLiteral("quick block"), QStringLiteral("quit")}), 5000);

    // Typing, and Ctrl+Shift+D, reach the widget untouched.
    QTest::keyClicks(&field, QStringLiteral("dtlbq"));
    QTest::keyClick(&field, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    // Only the plain letters were typed; the Ctrl+Shift+D press added nothing and opened no tab.
    EXPECT_EQ(field.text(), QStringLiteral("dtlbq"));
    EXPECT_EQ(tabs.size(), 2);

    qApp->removeEventFilter(&filter);
}

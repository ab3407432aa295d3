#pragma once

#include "ViewModels/SettingsWindow/SidebarContent.h"
#include "Views/SettingsWindow/SettingsPages.h"

#include <QPointer>
#include <QWidget>

namespace qm {

class AppEvents;
class SettingsSidebar;
class SettingsWindowModel;

// The main window: the sidebar of twelve tabs, a thin divider and the content
// area showing the selected tab, dark on every desktop. While it exists it
// follows every request to show a tab; closing it only hides it, and lets the
// shown tab go with its model and whatever they loaded: a window that waits
// closed in the tray all day holds only its sidebar, and the selected tab is
// made anew when it opens again.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 700;
    static constexpr int kMinimumHeight = 500;

    // What the window is built from besides its model; the shell's context
    // gives the application's, tests give stand-ins.
    struct Deps
    {
        AppEvents &events;
        SettingsPages pages;
    };

    // The window over a model made outside it; it opens on the model's
    // selected tab.
    SettingsWindow(SettingsWindowModel &model, Deps deps, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    // Shows the tab with this tag at once. Any integer is taken: a tag
    // without a row shows the dashboard with no row highlighted.
    void selectTab(int tag);
    int selectedTab() const;

    SettingsWindowModel &model() const { return m_model; }
    SettingsSidebar *sidebar() const { return m_sidebar; }
    // The tab on show.
    QWidget *shownTab() const { return m_tab; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showTab(int tag);
    void retireTab();

    SettingsPages m_pages;
    SettingsWindowModel &m_model;
    SettingsSidebar *m_sidebar = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_tab;
};

} // namespace qm

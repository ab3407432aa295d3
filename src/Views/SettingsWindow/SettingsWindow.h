#pragma once

#include "ViewModels/SettingsWindow/SidebarContent.h"
#include "Views/SettingsWindow/SettingsPages.h"

#include <QPointer>
#include <QWidget>

namespace qm {

class AppEvents;
class AppState;
class SettingsSidebar;
class SettingsWindowModel;
struct ShellContext;

// The main window: the sidebar of twelve tabs, a thin divider and the content
// area showing the selected tab, dark on every desktop. While it exists it
// follows every request to show a tab; closing it only hides it.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 700;
    static constexpr int kMinimumHeight = 500;

    // What the window is built from; the shell's context gives the
    // application's, tests give stand-ins.
    struct Deps
    {
        AppEvents &events;
        SettingsPages pages;
        SidebarContent::Header header;
        TextLookup text;
        // The language whose rules upper-case headings and the initial.
        QLocale casing;
        // The store whose signed-in user the card shows; none: no card
        // until one is set on the model.
        AppState *state = nullptr;
    };

    SettingsWindow(ShellContext &context, int startTab, QWidget *parent = nullptr);
    SettingsWindow(Deps deps, int startTab, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    // Shows the tab with this tag at once. Any integer is taken: a tag
    // without a row shows the dashboard with no row highlighted.
    void selectTab(int tag);
    int selectedTab() const;

    SettingsWindowModel &model() const { return *m_model; }
    SettingsSidebar *sidebar() const { return m_sidebar; }
    // The tab on show.
    QWidget *shownTab() const { return m_tab; }

private:
    void showTab(int tag);

    SettingsPages m_pages;
    SettingsWindowModel *m_model = nullptr;
    SettingsSidebar *m_sidebar = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_tab;
};

} // namespace qm

#pragma once

#include "ViewModels/SettingsWindow/SidebarContent.h"

#include <QObject>

namespace qm {

class AppState;

// The main window's own state: the selected tab and the signed-in user whose
// card the sidebar shows. Any integer is a valid selection; a tag without a
// row selects no row and shows the dashboard.
class SettingsWindowModel : public QObject
{
    Q_OBJECT
public:
    SettingsWindowModel(int startTab, SidebarContent::Header header, TextLookup t, QLocale casing,
                        QObject *parent = nullptr);

    int selectedTab() const { return m_selectedTab; }
    // Setting the value already held changes nothing.
    void selectTab(int tag);

    void setCurrentUser(const std::optional<QMUser> &user);
    // Keeps the card on the store's signed-in user from now on: it changes
    // with the user and goes at sign-out.
    void follow(const AppState &state);

    const SidebarContent &content() const { return m_content; }
    const SidebarContent::Header &header() const { return m_header; }

    // Which tab view a selection shows: the tag itself for a tag with a row;
    // one shared value for every other tag, whose view is the dashboard too
    // but a view of its own, so moving between 0 and 12 makes it anew while
    // moving between 12 and -1 keeps it.
    static int shownCase(int tag);

signals:
    // The highlight moved (or left every row).
    void selectedTabChanged(int tag);
    // The shown tab must give way to a new one: the selection moved to
    // another case of shownCase().
    void shownTabChanged(int tag);
    void userCardChanged();

private:
    int m_selectedTab;
    SidebarContent::Header m_header;
    QLocale m_casing;
    SidebarContent m_content;
};

} // namespace qm

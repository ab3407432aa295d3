#pragma once

#include <QObject>

namespace qm {

// The application's named notifications, one signal each. Screens, windows
// and services post and observe them through the one shared instance.
class AppEvents : public QObject
{
    Q_OBJECT
public:
    static AppEvents &shared();

signals:
    // Asks the main window to show the tab with this tag (0 dashboard ... 11 about).
    void qmNavigateToTab(int tab);
    void qmOpenAuthWindow();
    void qmShowQuickBlock();
    // Opens the main window, or brings it forward, without choosing a tab.
    void showSettingsWindow();
    // The session is over: the tokens were wiped.
    void qmForceLogout();
    // A server presented a key that matches none of the pins.
    void qmCertificatePinningFailed();

private:
    AppEvents() = default;
};

} // namespace qm

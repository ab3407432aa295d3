#pragma once

#include "ViewModels/SettingsTabs/NotificationsTabContent.h"

#include <QObject>

namespace qm {

class APIService;

// The notification preferences tab: loads the user's six preferences when it
// is made, keeps the switches' values locally until Save sends all six.
class NotificationsTabModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        APIService &api;
        TextLookup text;
    };

    explicit NotificationsTabModel(Deps deps, QObject *parent = nullptr);

    const NotificationsTabContent &content() const { return m_content; }
    const NotificationPreferences &prefs() const { return m_input.prefs; }

    // Asks the backend for the preferences (again, after a failure).
    void load();
    // Flips one switch locally; nothing is sent.
    void setPreference(int row, bool isOn);
    // Sends the switches' current values; one save at a time, and only once
    // the preferences were loaded.
    void save();

signals:
    void contentChanged();

private:
    void publish();

    Deps m_deps;
    NotificationsTabContent::Input m_input;
    NotificationsTabContent m_content;
};

} // namespace qm

/*
 * Holds the tab's input, drives its loading and saving through APIService, and rebuilds the
 * content after every change through publish(). load runs when the model is made and again on
 * retry; setPreference and save act only once the preferences are loaded. The asynchronous answers
 * are bound to this object through launch.
 */
#include "ViewModels/SettingsTabs/NotificationsTabModel.h"

#include "Platform/Async.h"
#include "Services/APIService.h"

namespace qm {

NotificationsTabModel::NotificationsTabModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
    // Until the backend answers, every preference stands on.
    for (const auto preference : NotificationsTabContent::preferences())
        m_input.prefs.*preference = true;
    load();
}

void NotificationsTabModel::load()
{
    // Once loaded, later calls do nothing, so a load can never overwrite switches the user has
    // changed but not saved.
    if (m_input.phase == NotificationsTabContent::Phase::loaded)
        return;
    m_input.phase = NotificationsTabContent::Phase::loading;
    // The previous failure is cleared so its banner goes while the retry runs.
    m_input.error = nullptr;
    publish();
    launch(
        this, m_deps.api.getNotificationPreferences(),
        [this](NotificationPreferences prefs) {
            // The backend's values replace the placeholder "on" values wholesale.
            m_input.prefs = prefs;
            m_input.phase = NotificationsTabContent::Phase::loaded;
            publish();
        },
        [this](const std::exception_ptr &error) {
            m_input.phase = NotificationsTabContent::Phase::failed;
            m_input.error = error;
            publish();
        });
}

void NotificationsTabModel::setPreference(int row, bool isOn)
{
    const auto &preferences = NotificationsTabContent::preferences();
    // A row outside the six, or any change before the preferences are loaded, is ignored.
    if (row < 0 || row >= int(preferences.size()) || m_input.phase != NotificationsTabContent::Phase::loaded)
        return;
    m_input.prefs.*preferences[std::size_t(row)] = isOn;
    publish();
}

void NotificationsTabModel::save()
{
    // A second Save while one is running is dropped, not queued.
    if (m_input.phase != NotificationsTabContent::Phase::loaded || m_input.isSaving)
        return;
    m_input.isSaving = true;
    m_input.error = nullptr;
    publish();
    // The answer is not taken over: the switches keep what the user chose.
    launch(
        this, m_deps.api.updateNotificationPreferences(m_input.prefs),
        [this](NotificationPreferences) {
            m_input.isSaving = false;
            publish();
        },
        [this](const std::exception_ptr &error) {
            m_input.isSaving = false;
            // The phase stays loaded and the switches keep their values, so the user can save
            // again.
            m_input.error = error;
            publish();
        });
}

void NotificationsTabModel::publish()
{
    // The content is rebuilt in full from the input each time, and the signal is sent even if
    // nothing changed.
    m_content = NotificationsTabContent::make(m_input, m_deps.text);
    emit contentChanged();
}

} // namespace qm

#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace qm {

// The names under which the application stores its settings.
namespace keys {
inline constexpr const char *kOnboardingComplete = "qm_onboarding_complete";
inline constexpr const char *kOnboardingSetup = "qm_onboarding_setup";
inline constexpr const char *kWantsNotifications = "qm_wants_notifications";
inline constexpr const char *kHostsHash = "qm_hosts_hash";
inline constexpr const char *kLanguage = "qm_language";
inline constexpr const char *kCurrentDeviceId = "qm_current_device_id";
inline constexpr const char *kApiBaseUrl = "qm_api_base_url";
} // namespace keys

// The user's stored settings: an INI file under $XDG_CONFIG_HOME/quillmoor/,
// read and written by key. A value stored with another type reads as absent.
class Defaults
{
public:
    // Backed by the given INI file; tests pass a temporary one.
    explicit Defaults(const QString &file);
    ~Defaults();
    Defaults(const Defaults &) = delete;
    Defaults &operator=(const Defaults &) = delete;

    static Defaults &shared();

    bool contains(const char *key) const;
    void remove(const char *key);

    // Missing or not a Boolean reads as false.
    bool boolValue(const char *key) const;
    void setBool(const char *key, bool value);

    std::optional<QString> string(const char *key) const;
    void setString(const char *key, const QString &value);

    std::optional<QByteArray> data(const char *key) const;
    void setData(const char *key, const QByteArray &value);

    // Writes pending changes to disk now.
    void sync();
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace qm

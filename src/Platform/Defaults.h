#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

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
//
// The file is read when the settings are made, and only when it is a
// regular file within its size limit; from then on the settings live in
// memory and every change is written out at once, whole and atomically. So
// a file deleted, or replaced by a FIFO, while the program runs neither
// loses a setting nor stalls the program: the next write puts a regular file
// back.
//
// Another program of the user's (a second instance, a tool) may share the
// file. A write therefore reads the file again under a lock and lays only
// the keys changed here over what it holds, so that neither undoes the
// other's keys; and a file that is there but cannot be read is never
// written over.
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

    // Writes the settings out now when an earlier write failed.
    void sync();
    QString fileName() const;

    // The INI text of a set of settings, and the settings of an INI text, in
    // the format QSettings reads and writes.
    static QByteArray encode(const QVariantMap &values);
    static QVariantMap decode(const QByteArray &text);

private:
    void set(const char *key, QVariant value);
    void write();

    QString m_file;
    QVariantMap m_values;
    // Keys set or removed here since the last write that went through.
    QSet<QString> m_changed;
    // The last write failed: the next change or sync() tries again.
    bool m_unsaved = false;
};

} // namespace qm

/*
 * Starts from the X11 session's environment and points the program at this profile, the private
 * bus, the backend at baseUrl and the scratch hosts file, with Qt forced onto xcb. The home, data,
 * config, cache and hosts paths all lie inside the temporary folder, for example <home>/cache for
 * XDG_CACHE_HOME.
 */
#include "support/ScratchProfile.h"

#include "support/PrivateSessionBus.h"
#include "support/X11Session.h"

namespace qm::test {

QProcessEnvironment ScratchProfile::environment(const X11Session &x11, const PrivateSessionBus &bus,
                                                const QString &baseUrl) const
{
    QProcessEnvironment environment = x11.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QUILLMOOR_API_BASE_URL"), baseUrl);
    environment.insert(QStringLiteral("QM_TEST_HOSTS_FILE"), hostsFile());
    // QT_LOGGING_RULES is dropped so that logging rules from the test's own environment do not
    // change what the program logs.
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    return environment;
}

} // namespace qm::test

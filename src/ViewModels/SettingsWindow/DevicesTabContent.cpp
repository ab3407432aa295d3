#include "ViewModels/SettingsWindow/DevicesTabContent.h"

namespace qm {

QString DevicesTabContent::iconFor(const QString &platform)
{
    if (platform == QLatin1String("ios"))
        return QStringLiteral("iphone");
    if (platform == QLatin1String("macos"))
        return QStringLiteral("laptopcomputer");
    if (platform == QLatin1String("windows"))
        return QStringLiteral("desktopcomputer");
    if (platform == QLatin1String("chrome"))
        return QStringLiteral("globe");
    return QStringLiteral("display");
}

DevicesTabContent DevicesTabContent::make(const QList<QMDevice> &devices, const std::optional<QString> &currentDeviceId,
                                          const TextLookup &t)
{
    DevicesTabContent c;
    c.title = t(QStringLiteral("devices.title"));
    c.emptyText = t(QStringLiteral("devices.noDevices"));
    const QString badge = t(QStringLiteral("devices.thisDevice"));
    const QString active = t(QStringLiteral("devices.active"));
    const QString inactive = t(QStringLiteral("devices.inactive"));
    for (const QMDevice &device : devices) {
        // Only the device this computer registered as is "this device": every
        // computer of the account shares the wire platform, so the platform
        // alone would badge them all.
        const bool current = currentDeviceId && device.id == *currentDeviceId;
        c.rows.append({device.id, iconFor(device.platform), device.deviceName, device.platform,
                       current ? badge : QString(), device.isActive, device.isActive ? active : inactive});
    }
    return c;
}

} // namespace qm

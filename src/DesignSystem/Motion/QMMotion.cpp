#include "DesignSystem/Motion/QMMotion.h"

#include "DesignSystem/Motion/QMEasing.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QStandardPaths>
#include <QVariantAnimation>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

using namespace Qt::StringLiterals;

// Far above any kdeglobals a desktop writes.
constexpr qint64 kMaxKdeGlobalsBytes = 1024 * 1024;
// The portal answers at once when it answers at all; the screens do not
// wait longer on it.
constexpr int kPortalMilliseconds = 250;

std::optional<bool> &overrideValue()
{
    static std::optional<bool> value;
    return value;
}

// The user's own file: another program's, so a FIFO or a huge file there is
// passed over rather than waited on or read.
QByteArray readKdeGlobals()
{
    const QString path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, u"kdeglobals"_s);
    if (path.isEmpty())
        return {};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxKdeGlobalsBytes) {
        ::close(fd);
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return file.read(kMaxKdeGlobalsBytes);
}

std::optional<QVariant> readPortalSetting(const QString &nameSpace, const QString &key)
{
    static const QString service = u"org.freedesktop.portal.Desktop"_s;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Only a portal that already runs: starting one is not worth a pause.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return std::nullopt;
    // ReadOne answers the value; the older Read wraps it once more.
    for (const QString &method : {u"ReadOne"_s, u"Read"_s}) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, u"/org/freedesktop/portal/desktop"_s,
                                                           u"org.freedesktop.portal.Settings"_s, method);
        call << nameSpace << key;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalMilliseconds);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            QVariant value = reply.arguments().constFirst();
            while (value.userType() == qMetaTypeId<QDBusVariant>())
                value = value.value<QDBusVariant>().variant();
            return value;
        }
        if (reply.errorName() != "org.freedesktop.DBus.Error.UnknownMethod"_L1)
            break;
    }
    return std::nullopt;
}

// AnimationDurationFactor of the [KDE] group; a key may carry a flag such
// as [$i] after its name.
std::optional<double> kdeAnimationFactor(const QByteArray &text)
{
    bool inGroup = false;
    std::optional<double> factor;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == "[KDE]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0)
            continue;
        QByteArray key = line.left(equals).trimmed();
        if (const qsizetype flag = key.indexOf('['); flag >= 0)
            key.truncate(flag);
        if (key != "AnimationDurationFactor")
            continue;
        bool ok = false;
        const double value = line.mid(equals + 1).trimmed().toDouble(&ok);
        if (ok)
            factor = value;
    }
    return factor;
}

} // namespace

bool QMMotion::reducedBy(const DesktopSettings &settings)
{
    if (settings.reducedMotion == 1u)
        return true;
    if (settings.enableAnimations == false)
        return true;
    const std::optional<double> factor = kdeAnimationFactor(settings.kdeGlobals);
    return factor && *factor <= 0;
}

QMMotion::DesktopSettings QMMotion::readDesktop()
{
    DesktopSettings settings;
    if (const std::optional<QVariant> value = readPortalSetting(u"org.freedesktop.appearance"_s, u"reduced-motion"_s);
        value && value->canConvert<uint>())
        settings.reducedMotion = value->toUInt();
    if (const std::optional<QVariant> value
        = readPortalSetting(u"org.gnome.desktop.interface"_s, u"enable-animations"_s);
        value && value->userType() == QMetaType::Bool)
        settings.enableAnimations = value->toBool();
    settings.kdeGlobals = readKdeGlobals();
    return settings;
}

bool QMMotion::isReduced()
{
    if (overrideValue())
        return *overrideValue();
    static const bool desktop = reducedBy(readDesktop());
    return desktop;
}

void QMMotion::setReducedOverride(std::optional<bool> reduced)
{
    overrideValue() = reduced;
}

std::optional<bool> QMMotion::reducedOverride()
{
    return overrideValue();
}

int QMMotion::duration(int milliseconds)
{
    return isReduced() ? 0 : milliseconds;
}

void QMMotion::start(QVariantAnimation *animation, int milliseconds)
{
    animation->stop();
    animation->setEasingCurve(QMEasing::easeOut());
    animation->setDuration(duration(milliseconds));
    // A duration of 0 finishes inside start(), at the end value.
    animation->start();
}

} // namespace qm

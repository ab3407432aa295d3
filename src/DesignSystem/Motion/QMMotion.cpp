#include "DesignSystem/Motion/QMMotion.h"

#include "DesignSystem/Motion/QMEasing.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QStandardPaths>
#include <QVariantAnimation>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

using namespace Qt::StringLiterals;

// Far above any kdeglobals a desktop writes.
constexpr qint64 kMaxKdeGlobalsBytes = 1024 * 1024;
// The portal answers at once when it answers at all. Nothing waits on it,
// but a portal that hangs leaves the screens moving rather than keeping a
// call open.
constexpr int kPortalMilliseconds = 2000;

std::optional<bool> &overrideValue()
{
    static std::optional<bool> value;
    return value;
}

// The desktop's last answer, and which question it answers.
struct DesktopAnswer
{
    std::optional<bool> reduced;
    quint64 question = 0;
};

DesktopAnswer &desktopAnswer()
{
    static DesktopAnswer answer;
    return answer;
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

// One setting read from the portal, answered through `done` (nothing when
// the portal is not there, does not know it, or does not answer in time).
// ReadOne answers the value; the older Read wraps it once more.
void readPortalSetting(const QString &nameSpace, const QString &key, std::function<void(std::optional<QVariant>)> done,
                       const QString &method = u"ReadOne"_s)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(std::nullopt);
        return;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_s, u"/org/freedesktop/portal/desktop"_s,
                                         u"org.freedesktop.portal.Settings"_s, method);
    call << nameSpace << key;
    // Only a portal that already runs: starting one is not worth it.
    call.setAutoStartService(false);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kPortalMilliseconds));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [nameSpace, key, method, done = std::move(done)](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         const QDBusMessage reply = finished->reply();
                         if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                             QVariant value = reply.arguments().constFirst();
                             while (value.userType() == qMetaTypeId<QDBusVariant>())
                                 value = value.value<QDBusVariant>().variant();
                             done(value);
                         } else if (method == "ReadOne"_L1
                                    && reply.errorName() == "org.freedesktop.DBus.Error.UnknownMethod"_L1) {
                             readPortalSetting(nameSpace, key, done, u"Read"_s);
                         } else {
                             done(std::nullopt);
                         }
                     });
}

// The portal's two settings, asked at the same time, and kdeglobals; the
// answer once both settings are in.
class SystemDesktopSource final : public QMMotion::DesktopSource
{
public:
    void read(std::function<void(const QMMotion::DesktopSettings &)> answer) override
    {
        struct Gathering
        {
            QMMotion::DesktopSettings settings;
            int outstanding = 2;
            std::function<void(const QMMotion::DesktopSettings &)> answer;
            void settled()
            {
                if (--outstanding == 0)
                    answer(settings);
            }
        };
        auto gathering = std::make_shared<Gathering>();
        gathering->answer = std::move(answer);
        gathering->settings.kdeGlobals = readKdeGlobals();
        readPortalSetting(u"org.freedesktop.appearance"_s, u"reduced-motion"_s,
                          [gathering](const std::optional<QVariant> &value) {
                              if (value && value->canConvert<uint>())
                                  gathering->settings.reducedMotion = value->toUInt();
                              gathering->settled();
                          });
        readPortalSetting(u"org.gnome.desktop.interface"_s, u"enable-animations"_s,
                          [gathering](const std::optional<QVariant> &value) {
                              if (value && value->userType() == QMetaType::Bool)
                                  gathering->settings.enableAnimations = value->toBool();
                              gathering->settled();
                          });
    }
};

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

QMMotion::DesktopSource &QMMotion::systemDesktop()
{
    static SystemDesktopSource source;
    return source;
}

void QMMotion::followDesktop(DesktopSource &source)
{
    DesktopAnswer &answer = desktopAnswer();
    answer.reduced.reset();
    const quint64 question = ++answer.question;
    source.read([question](const DesktopSettings &settings) {
        DesktopAnswer &answer = desktopAnswer();
        if (answer.question == question)
            answer.reduced = reducedBy(settings);
    });
}

bool QMMotion::isReduced()
{
    if (overrideValue())
        return *overrideValue();
    return desktopAnswer().reduced.value_or(false);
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

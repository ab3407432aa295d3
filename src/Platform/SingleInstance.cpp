#include "Platform/SingleInstance.h"

#include "Platform/Log.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>

#include <unistd.h>

namespace qm {

using namespace Qt::Literals::StringLiterals;

SingleInstance::SingleInstance(QDBusConnection bus, QString serviceName, QObject *parent, QString ownExecutable,
                               QString profile)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_serviceName(serviceName.isEmpty() ? serviceNameFor(profile) : std::move(serviceName))
    , m_ownExecutable(std::move(ownExecutable))
    , m_profile(std::move(profile))
{
}

QString SingleInstance::currentProfile()
{
    const auto folder = [](QStandardPaths::StandardLocation location, const QString &name) {
        const QString path = QDir(QStandardPaths::writableLocation(location)).filePath(name);
        // The same folder reached another way (a link, "..") is the same profile.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    };
    return folder(QStandardPaths::GenericConfigLocation, u"quillmoor"_s) + u'\n'
        + folder(QStandardPaths::GenericDataLocation, u"com.quillmoor.macos"_s);
}

QString SingleInstance::serviceNameFor(const QString &profile)
{
    // Bus name elements allow letters, digits and "_" only, and may not
    // start with a digit.
    const QByteArray digest = QCryptographicHash::hash(profile.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QString::fromLatin1(kServiceName) + u".p"_s + QString::fromLatin1(digest);
}

QString SingleInstance::executableOf(qint64 pid)
{
    if (pid <= 0)
        return {};
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char target[PATH_MAX];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    if (size <= 0 || size_t(size) >= sizeof target)
        return {};
    QString path = QFile::decodeName(QByteArray(target, size));
    // The running copy of a program updated since it started.
    const auto deleted = " (deleted)"_L1;
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

SingleInstance::~SingleInstance()
{
    if (m_owned) {
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
        m_bus.unregisterService(m_serviceName);
    }
}

SingleInstance::Claim SingleInstance::claim()
{
    QDBusConnectionInterface *bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (!bus)
        return Claim::NoBus;

    // The object first, so that a launch racing this one finds Show as soon
    // as the name is ours.
    const QString path = QString::fromLatin1(kObjectPath);
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots))
        return Claim::NoBus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
        m_serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_owned = true;
        return Claim::First;
    }
    m_bus.unregisterObject(path);
    if (!reply.isValid()) {
        log(u"[Quillmoor] Could not claim the session name: "_s + reply.error().message());
        return Claim::NoBus;
    }

    // Any program of this user can take the name first; leaving for it would
    // leave nothing enforced. Only this program, started before, counts.
    const QDBusReply<uint> owner = bus->servicePid(m_serviceName);
    const QString ownerExecutable = owner.isValid() ? executableOf(owner.value()) : QString();
    if (m_ownExecutable.isEmpty() || ownerExecutable != m_ownExecutable) {
        log(u"[Quillmoor] The session name is held by another program (process %1, %2); running without it"_s.arg(
            owner.isValid() ? QString::number(owner.value()) : u"unknown"_s,
            ownerExecutable.isEmpty() ? u"executable unknown"_s : ownerExecutable));
        return Claim::HeldByAnother;
    }

    QDBusMessage show
        = QDBusMessage::createMethodCall(m_serviceName, path, QString::fromLatin1(kServiceName), u"Show"_s);
    show << m_profile;
    // Waited for in an event loop of its own, so that the answer can come
    // from anywhere, this process included.
    QDBusPendingCallWatcher answer(m_bus.asyncCall(show, kAnswerTimeoutMs));
    QEventLoop wait;
    connect(&answer, &QDBusPendingCallWatcher::finished, &wait, &QEventLoop::quit);
    if (!answer.isFinished())
        wait.exec();
    if (answer.isError()) {
        log(u"[Quillmoor] The running instance did not answer; running without the session name: "_s
            + answer.error().message());
        return Claim::NoAnswer;
    }
    const QList<QVariant> arguments = answer.reply().arguments();
    const QString served = arguments.size() == 1 ? arguments.constFirst().toString() : QString();
    if (served != m_profile) {
        log(u"[Quillmoor] The running instance serves another profile; running without the session name"_s);
        return Claim::HeldByAnother;
    }
    // Which process answered: the one the name's owner was found to be.
    const QDBusReply<uint> answerer = bus->servicePid(answer.reply().service());
    log(u"[Quillmoor] The running instance (process %1) answered"_s.arg(
        answerer.isValid() ? QString::number(answerer.value()) : u"unknown"_s));
    return Claim::AlreadyRunning;
}

QString SingleInstance::Show(const QString &profile)
{
    if (profile == m_profile)
        emit showRequested();
    return m_profile;
}

} // namespace qm

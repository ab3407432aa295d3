#include "Platform/SingleInstance.h"

#include "Platform/DataPaths.h"
#include "Platform/Files.h"
#include "Platform/Log.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include <unistd.h>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {
QString served(const QString &profile, const QString &display)
{
    return profile + u'\n' + display;
}
} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QString serviceName, QObject *parent, QString ownExecutable,
                               QString profile, QString display)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_serviceName(serviceName.isEmpty() ? serviceNameFor(profile, display) : std::move(serviceName))
    , m_ownExecutable(std::move(ownExecutable))
    , m_served(served(profile, display))
    // In this profile's data folder, beside what a start again in place
    // keeps; one for each name, so for each profile and display.
    , m_claimFile(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                      .filePath(QString::fromLatin1(DataPaths::kAppFolderName) + u'/' + m_serviceName + u".claim"_s))
{
}

QString SingleInstance::currentProfile()
{
    return profileOf(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                     QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString SingleInstance::profileOf(const QString &configHome, const QString &dataHome)
{
    const auto folder = [](const QString &path, QFileDevice::Permissions permissions) {
        // Only an existing folder has a real path: the same folder reached
        // another way (a link, "..") is the same profile.
        ensureFolder(path, permissions);
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    };
    // Made as the settings and the data store make them.
    return folder(QDir(configHome).filePath(u"quillmoor"_s), {}) + u'\n'
        + folder(QDir(dataHome).filePath(QString::fromLatin1(DataPaths::kAppFolderName)), kPrivateFolder);
}

QString SingleInstance::currentDisplay()
{
    return displayOf(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::platformName()
                                                                                   : QString(),
                     QProcessEnvironment::systemEnvironment());
}

QString SingleInstance::displayOf(const QString &platformName, const QProcessEnvironment &environment)
{
    // X11: "[host]:number[.screen]". "unix:" is the local socket, as no host
    // is; without a screen, the display's first.
    QString x11 = environment.value(u"DISPLAY"_s);
    if (const qsizetype colon = x11.lastIndexOf(u':'); colon >= 0) {
        QString host = x11.left(colon);
        QString number = x11.mid(colon + 1);
        if (host == "unix"_L1)
            host.clear();
        if (!number.contains(u'.'))
            number += ".0"_L1;
        x11 = host + u':' + number;
    }
    // Wayland: a socket name under $XDG_RUNTIME_DIR, or a path.
    QString wayland = environment.value(u"WAYLAND_DISPLAY"_s);
    if (!wayland.isEmpty())
        wayland = QDir::cleanPath(QDir(environment.value(u"XDG_RUNTIME_DIR"_s)).filePath(wayland));
    return platformName + u" X11 "_s + x11 + u" Wayland "_s + wayland;
}

QString SingleInstance::serviceNameFor(const QString &profile, const QString &display)
{
    // Bus name elements allow letters, digits and "_" only, and may not
    // start with a digit.
    const QByteArray digest
        = QCryptographicHash::hash(served(profile, display).toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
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

QString SingleInstance::withheldNameOf(qint64 pid)
{
    if (pid <= 0)
        return {};
    const QByteArray folder = "/proc/" + QByteArray::number(pid);
    char target[PATH_MAX];
    if (::readlink((folder + "/exe").constData(), target, sizeof target) >= 0 || errno != EACCES)
        return {};
    // Withheld from this user, and run by this user: every id on the
    // "Uid:" line (real, effective, saved, file system) is ours.
    const QByteArray status = readProcessFile(QString::fromLatin1(folder + "/status"));
    const qsizetype start = status.startsWith("Uid:") ? 0 : status.indexOf("\nUid:");
    if (start < 0)
        return {};
    const qsizetype from = status.indexOf(':', start) + 1;
    const qsizetype end = status.indexOf('\n', from);
    const QList<QByteArray> ids = status.mid(from, end < 0 ? -1 : end - from).simplified().split(' ');
    const QByteArray user = QByteArray::number(::getuid());
    if (ids.size() != 4 || !std::all_of(ids.cbegin(), ids.cend(), [&user](const QByteArray &id) { return id == user; }))
        return {};
    return QString::fromUtf8(readProcessFile(QString::fromLatin1(folder + "/comm")).trimmed());
}

QString SingleInstance::processNameOf(const QString &executable)
{
    // The kernel keeps the first 15 bytes of the executable's file name.
    constexpr qsizetype kNameBytes = 15;
    const QByteArray name = QFile::encodeName(QFileInfo(executable).fileName()).left(kNameBytes);
    return QString::fromUtf8(name);
}

SingleInstance::~SingleInstance()
{
    // The name first: a launch that finds the claim let go of finds the name
    // free too.
    if (m_owned) {
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
        m_bus.unregisterService(m_serviceName);
    }
    m_claim.reset();
    if (m_keptClaim >= 0)
        ::close(m_keptClaim);
}

void SingleInstance::takeBackClaim(int descriptor)
{
    if (m_keptClaim >= 0)
        ::close(m_keptClaim);
    m_keptClaim = descriptor;
}

int SingleInstance::claimDescriptor() const
{
    return m_owned && m_claim ? m_claim->descriptor() : -1;
}

bool SingleInstance::waitForTheHolder()
{
    QDBusConnectionInterface *bus = m_bus.interface();
    QDBusServiceWatcher watcher(m_serviceName, m_bus, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop wait;
    connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &wait, &QEventLoop::quit);
    QTimer::singleShot(kClaimWaitMs, &wait, &QEventLoop::quit);
    // Asked only now that a registration would be seen.
    if (!bus->isServiceRegistered(m_serviceName).value()) {
        log(u"[Quillmoor] The running instance holds its claim and is not on the session bus yet (it starts "
            u"again in place); waiting for it"_s);
        wait.exec();
    }
    return bus->isServiceRegistered(m_serviceName).value();
}

SingleInstance::Claim SingleInstance::claim()
{
    QDBusConnectionInterface *bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (!bus)
        return Claim::NoBus;

    // The claim first: a launch that finds it held leaves the name to its
    // holder, even while the holder is not on the bus (it starts again in
    // place). A claim that cannot be made at all (a folder that cannot be
    // written) leaves the name alone to decide.
    ensureFolder(QFileInfo(m_claimFile).path(), kPrivateFolder);
    m_claim = std::make_unique<FileLock>(m_claimFile, FileLock::Kept{std::exchange(m_keptClaim, -1)});
    if (m_claim->state() == FileLock::State::Busy) {
        m_claim.reset();
        if (!waitForTheHolder()) {
            log(u"[Quillmoor] The running instance holds its claim but did not come on the session bus within "
                u"%1 s; running without the session name"_s.arg(kClaimWaitMs / 1000));
            return Claim::NoAnswer;
        }
        return askTheHolder();
    }

    // The object first, so that a launch racing this one finds Show as soon
    // as the name is ours.
    const QString path = QString::fromLatin1(kObjectPath);
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots)) {
        m_claim.reset();
        return Claim::NoBus;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
        m_serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_owned = true;
        return Claim::First;
    }
    m_claim.reset();
    m_bus.unregisterObject(path);
    if (!reply.isValid()) {
        log(u"[Quillmoor] Could not claim the session name: "_s + reply.error().message());
        return Claim::NoBus;
    }
    return askTheHolder();
}

SingleInstance::Claim SingleInstance::askTheHolder()
{
    QDBusConnectionInterface *bus = m_bus.interface();
    const QString path = QString::fromLatin1(kObjectPath);

    // Any program of this user can take the name first; leaving for it would
    // leave nothing enforced. Only this program, started before, counts.
    // Where the holder withholds its executable from this user's programs,
    // as this program does, only the name it was started under is known.
    const QDBusReply<uint> owner = bus->servicePid(m_serviceName);
    const QString ownerExecutable = owner.isValid() ? executableOf(owner.value()) : QString();
    const bool verified = !m_ownExecutable.isEmpty() && ownerExecutable == m_ownExecutable;
    const QString withheldName
        = ownerExecutable.isEmpty() && owner.isValid() ? withheldNameOf(owner.value()) : QString();
    const bool byName = !verified && !m_ownExecutable.isEmpty() && !withheldName.isEmpty()
        && withheldName == processNameOf(m_ownExecutable);
    if (!verified && !byName) {
        log(u"[Quillmoor] The session name is held by another program (process %1, %2); running without it"_s.arg(
            owner.isValid() ? QString::number(owner.value()) : u"unknown"_s,
            ownerExecutable.isEmpty() ? u"executable unknown"_s : ownerExecutable));
        return Claim::HeldByAnother;
    }

    QDBusMessage show
        = QDBusMessage::createMethodCall(m_serviceName, path, QString::fromLatin1(kServiceName), u"Show"_s);
    show << m_served;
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
    const QString answered = arguments.size() == 1 ? arguments.constFirst().toString() : QString();
    if (answered != m_served) {
        log(u"[Quillmoor] The running instance serves another profile or display; running without the session name"_s);
        return Claim::HeldByAnother;
    }
    // Which process answered: the one the name's owner was found to be.
    const QDBusReply<uint> answerer = bus->servicePid(answer.reply().service());
    log(u"[Quillmoor] The running instance (process %1) answered"_s.arg(
        answerer.isValid() ? QString::number(answerer.value()) : u"unknown"_s));
    if (byName) {
        log(u"[Quillmoor] Stepping aside for process %1 named \"%2\", which could not be verified as this program: "
            u"its executable is withheld"_s.arg(QString::number(owner.value()), withheldName));
    }
    return Claim::AlreadyRunning;
}

QString SingleInstance::Show(const QString &served)
{
    if (served == m_served)
        emit showRequested();
    return m_served;
}

} // namespace qm

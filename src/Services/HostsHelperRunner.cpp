#include "Services/HostsHelperRunner.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <memory>

#include <unistd.h>

#ifndef QM_HOSTS_HELPER_FROM_BINDIR
#define QM_HOSTS_HELPER_FROM_BINDIR "../libexec/quillmoor/quillmoor-hosts-helper"
#endif

namespace qm {

namespace {

constexpr auto kPkexec = "/usr/bin/pkexec";
constexpr auto kHelperName = "quillmoor-hosts-helper";
// The helper says little; anything longer is not worth logging.
constexpr int kMaxMessages = 20;
constexpr qsizetype kMaxMessageLength = 300;

QStringList messagesOf(const QByteArray &output)
{
    QStringList messages;
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty())
            continue;
        messages.append(text.left(kMaxMessageLength));
        if (messages.size() == kMaxMessages)
            break;
    }
    return messages;
}

// Whether a person was asked for the password, as far as a run can tell.
enum class Asked { Answered, Refused, CouldNotAsk };

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

HostsHelperRunner::Elevation HostsHelperRunner::systemElevation()
{
    return {[] { return ::geteuid() == 0; }, QLatin1String(kPkexec), polkitAuthorityReachable};
}

HostsHelperRunner::HostsHelperRunner(QString helperPath, QObject *parent)
    : HostsHelperRunner(std::move(helperPath), systemElevation(), Limits{}, parent)
{
}

HostsHelperRunner::HostsHelperRunner(QString helperPath, Limits limits, QObject *parent)
    : HostsHelperRunner(std::move(helperPath), systemElevation(), limits, parent)
{
}

HostsHelperRunner::HostsHelperRunner(QString helperPath, Elevation elevation, QObject *parent)
    : HostsHelperRunner(std::move(helperPath), std::move(elevation), Limits{}, parent)
{
}

HostsHelperRunner::HostsHelperRunner(QString helperPath, Elevation elevation, Limits limits, QObject *parent)
    : QObject(parent)
    , m_helperPath(std::move(helperPath))
    , m_elevation(std::move(elevation))
    , m_limits(limits)
{
}

QString HostsHelperRunner::defaultHelperPath()
{
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kHelperName);
    if (isExecutableFile(beside))
        return QFileInfo(beside).canonicalFilePath();
    const QString installed = installedHelperPath();
    if (isExecutableFile(installed))
        return installed;
    return {};
}

QString HostsHelperRunner::installedHelperPath()
{
    return installedHelperPathFor(QCoreApplication::applicationDirPath());
}

QString HostsHelperRunner::installedHelperPathFor(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + u'/' + QLatin1String(QM_HOSTS_HELPER_FROM_BINDIR));
}

QString HostsHelperRunner::scratchHostsFile()
{
    const ScratchHosts scratch = scratchHosts();
    return scratch.problem.isEmpty() ? scratch.path : QString();
}

HostsHelperRunner::ScratchHosts HostsHelperRunner::scratchHosts()
{
#ifdef QM_HOSTS_TEST_HELPER_PATH
    ScratchHosts scratch;
    if (!qEnvironmentVariableIsSet("QM_TEST_HOSTS_FILE"))
        return scratch;
    scratch.set = true;
    const QString value = qEnvironmentVariable("QM_TEST_HOSTS_FILE");
    if (value.isEmpty()) {
        scratch.problem = QStringLiteral("QM_TEST_HOSTS_FILE is set but empty; the hosts file is left alone");
        return scratch;
    }
    // A development build given a scratch file never falls back to the
    // system one: a relative name is a file in the working folder.
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(value));
    if (value.endsWith(u'/') || QFileInfo(absolute).isDir()) {
        scratch.problem
            = QStringLiteral("QM_TEST_HOSTS_FILE names a folder (%1), not a file; the hosts file is left alone")
                  .arg(absolute);
        return scratch;
    }
    scratch.path = absolute;
    // Said once: a relative value could otherwise reach a file (even
    // /etc/hosts, from /etc) without a line saying which.
    if (!QDir::isAbsolutePath(value)) {
        static QString announced; // main thread only, as every caller
        const QString said = value + u'\n' + absolute;
        if (announced != said) {
            announced = said;
            log(QStringLiteral("[HostsFile] QM_TEST_HOSTS_FILE is the relative path %1: the file edited is %2")
                    .arg(value, absolute));
        }
    }
    return scratch;
#else
    return {};
#endif
}

bool HostsHelperRunner::polkitAuthorityReachable()
{
    const QString authority = QStringLiteral("org.freedesktop.PolicyKit1");
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    // A short bound: a stuck bus must not hold the screen that asks.
    constexpr int kTimeoutMs = 1000;
    const auto ask = [&](const QString &method, const QVariantList &arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), method);
        call.setArguments(arguments);
        return bus.call(call, QDBus::Block, kTimeoutMs);
    };
    const QDBusMessage owner = ask(QStringLiteral("NameHasOwner"), {authority});
    if (owner.type() == QDBusMessage::ReplyMessage && !owner.arguments().isEmpty()
        && owner.arguments().constFirst().toBool())
        return true;
    // polkitd usually starts on its first call.
    const QDBusMessage activatable = ask(QStringLiteral("ListActivatableNames"), {});
    return activatable.type() == QDBusMessage::ReplyMessage && !activatable.arguments().isEmpty()
        && activatable.arguments().constFirst().toStringList().contains(authority);
}

bool HostsHelperRunner::canRun() const
{
#ifdef QM_HOSTS_TEST_HELPER_PATH
    if (const ScratchHosts scratch = scratchHosts(); scratch.set)
        return scratch.problem.isEmpty() && isExecutableFile(QStringLiteral(QM_HOSTS_TEST_HELPER_PATH));
#endif
    const QString helper = m_helperPath.isEmpty() ? defaultHelperPath() : m_helperPath;
    if (helper.isEmpty() || !isExecutableFile(helper))
        return false;
    if (m_elevation.runsAsRoot())
        return true;
    return isExecutableFile(m_elevation.pkexecPath) && m_elevation.authorityReachable
        && m_elevation.authorityReachable();
}

void HostsHelperRunner::run(const Edit &edit, Completion done)
{
    QString helper = m_helperPath.isEmpty() ? defaultHelperPath() : m_helperPath;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    bool privileged = true;
#ifdef QM_HOSTS_TEST_HELPER_PATH
    if (const ScratchHosts scratch = scratchHosts(); scratch.set) {
        if (!scratch.problem.isEmpty()) {
            QTimer::singleShot(0, this, [done, why = scratch.problem] { done({false, {why}}); });
            return;
        }
        helper = QStringLiteral(QM_HOSTS_TEST_HELPER_PATH);
        environment.insert(QStringLiteral("QM_TEST_HOSTS_FILE"), scratch.path);
        privileged = false;
    }
#endif
    if (helper.isEmpty()) {
        QTimer::singleShot(0, this, [done] {
            done({false, {QStringLiteral("%1 is not installed").arg(QLatin1String(kHelperName))}});
        });
        return;
    }

    const QString verb = edit.command == Command::Apply ? QStringLiteral("apply") : QStringLiteral("remove");
    QString program = helper;
    QStringList arguments{verb, QString::fromLatin1(edit.profile)};
    if (edit.untagged == Untagged::TakeOver)
        arguments.append(QStringLiteral("take-over-untagged"));
    if (!edit.goneProfiles.isEmpty()) {
        arguments.append(QStringLiteral("gone"));
        for (const QByteArray &gone : edit.goneProfiles)
            arguments.append(QString::fromLatin1(gone));
    }
    const bool elevating = privileged && !m_elevation.runsAsRoot();
    if (elevating) {
        program = m_elevation.pkexecPath;
        arguments.prepend(helper);
    }

    auto *process = new QProcess(this);
    // The helper needs nothing of ours: no shell, no inherited environment.
    process->setProcessEnvironment(environment);

    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    auto finished = std::make_shared<bool>(false);
    const auto finish = [process, limit, finished, done](bool ok, const QString &why = {}, Asked asked = {}) {
        if (*finished)
            return;
        *finished = true;
        limit->stop();
        QStringList messages = messagesOf(process->readAllStandardError());
        if (!why.isEmpty())
            messages.append(why);
        done({ok, messages, asked == Asked::Refused, asked == Asked::CouldNotAsk});
        // A helper that could not be ended (root, behind pkexec) ends itself;
        // its process object waits for that rather than blocking on it.
        if (process->state() == QProcess::NotRunning)
            process->deleteLater();
    };
    connect(
        process, &QProcess::finished, this, [finish, process, elevating](int exitCode, QProcess::ExitStatus status) {
            const bool exited = status == QProcess::NormalExit;
            // pkexec ends with 126 when the person dismissed the prompt,
            // and with 127 when none could be shown (no authentication
            // agent, no polkit authority) or it failed otherwise: then
            // nobody was asked. Either way the helper never ran.
            if (elevating && exited && exitCode == 126) {
                finish(false, QStringLiteral("authorization to change the hosts file was not given (pkexec exit 126)"),
                       Asked::Refused);
            } else if (elevating && exited && exitCode == 127) {
                finish(false, QStringLiteral("the password prompt could not be shown (pkexec exit 127)"),
                       Asked::CouldNotAsk);
            } else {
                finish(exited && exitCode == 0);
            }
            process->deleteLater();
        });
    connect(process, &QProcess::errorOccurred, this, [finish, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false, process->errorString());
    });
    // The helper's first line says it runs; from then on its own bound holds.
    const Limits limits = m_limits;
    auto helperRunning = std::make_shared<bool>(false);
    connect(process, &QProcess::readyReadStandardOutput, this, [process, limit, limits, helperRunning] {
        const bool saysRunning = process->readAllStandardOutput().contains("running");
        if (saysRunning && !*helperRunning && limit->isActive()) {
            *helperRunning = true;
            limit->start(limits.running);
        }
    });
    connect(limit, &QTimer::timeout, this, [finish, process, limits, helperRunning, elevating] {
        const auto seconds = [](std::chrono::milliseconds ms) { return QString::number(double(ms.count()) / 1000.0); };
        if (*helperRunning)
            finish(false,
                   QStringLiteral("the hosts helper did not finish within %1 s and was stopped")
                       .arg(seconds(limits.running)));
        else if (elevating)
            // The prompt stood all that time: nobody gave the password.
            finish(false,
                   QStringLiteral("the password prompt was not answered within %1 s and was closed")
                       .arg(seconds(limits.untilRunning)),
                   Asked::Refused);
        else
            finish(false,
                   QStringLiteral("the hosts helper did not start within %1 s and was stopped")
                       .arg(seconds(limits.untilRunning)));
        process->kill();
    });
    limit->start(limits.untilRunning);
    process->start(program, arguments);
    if (edit.command == Command::Apply)
        process->write(edit.section);
    process->closeWriteChannel();
}

} // namespace qm

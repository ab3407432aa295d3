#include "Services/HostsHelperRunner.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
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

// What pkexec's own end (126 or 127, the helper never ran) says of the
// password prompt, from its exit and its words on standard error. The runner
// gives pkexec no locale, so it speaks its own English (and Debian's polkit
// translates none of these lines):
//   126  "Error executing command as another user: Request dismissed"
//   127  "Error executing command as another user: Not authorized": polkit
//        said no; the person asked did not authenticate (or a rule of the
//        administrator's says no outright, which the words do not tell apart)
//   127  "Error executing command as another user: No authentication agent
//        found.": no agent was there to show the prompt
//   127  any other words: pkexec failed before anyone was asked (no polkit
//        authority, its caller gone, the helper not executable)
// A 127 in words other than these (another wording, another language) asked
// nobody as far as the runner can tell: it is not taken as a refusal, which
// would tell the guardian a person refused.
struct PkexecEnd
{
    bool refused = false; // else nobody was asked
    bool noAgent = false;
    QString why;
};

PkexecEnd pkexecEnd(int exitCode, const QStringList &errorLines)
{
    // The reason closes pkexec's line, after its last ": " (with or without
    // the sentence before it, the full stop and the case aside); a reason
    // that only quotes the words within a longer error is another one.
    const auto says = [&errorLines](QLatin1String reason) {
        return std::any_of(errorLines.cbegin(), errorLines.cend(), [reason](const QString &line) {
            QStringView said = QStringView(line).mid(line.lastIndexOf(QLatin1String(": ")) + 1).trimmed();
            if (said.endsWith(u'.'))
                said.chop(1);
            return said.compare(reason, Qt::CaseInsensitive) == 0;
        });
    };
    if (exitCode == 126)
        return {true, false, QStringLiteral("authorization to change the hosts file was not given (pkexec exit 126)")};
    if (says(QLatin1String("Not authorized")))
        return {true, false,
                QStringLiteral("authorization to change the hosts file was not given: the authentication failed "
                               "(pkexec exit 127)")};
    return {false, says(QLatin1String("No authentication agent found")),
            QStringLiteral("the password prompt could not be shown (pkexec exit 127)")};
}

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
    // The run's end: `result` with the process's lines on standard error not
    // read yet and `why`, if any, after its own.
    const auto finish = [process, limit, finished, done](Result result, const QString &why = {}) {
        if (*finished)
            return;
        *finished = true;
        limit->stop();
        result.messages += messagesOf(process->readAllStandardError());
        if (!why.isEmpty())
            result.messages.append(why);
        done(result);
        // A helper that could not be ended (root, behind pkexec) ends itself;
        // its process object waits for that rather than blocking on it.
        if (process->state() == QProcess::NotRunning)
            process->deleteLater();
    };
    // The helper's first line says it runs; from then on its own bound holds.
    auto helperRunning = std::make_shared<bool>(false);
    connect(process, &QProcess::finished, this,
            [finish, process, elevating, helperRunning](int exitCode, QProcess::ExitStatus status) {
                const bool exited = status == QProcess::NormalExit;
                Result result{exited && exitCode == 0, messagesOf(process->readAllStandardError())};
                QString why;
                // pkexec ends with 126 or 127 when the helper never ran; its
                // words say whether a person was asked. Any other end is the
                // helper's own, after polkit let it run.
                if (elevating && exited && !*helperRunning && (exitCode == 126 || exitCode == 127)) {
                    const PkexecEnd end = pkexecEnd(exitCode, result.messages);
                    result.refused = end.refused;
                    result.couldNotAsk = !end.refused;
                    result.noAgent = end.noAgent;
                    result.agentAnswered = result.refused;
                    why = end.why;
                } else {
                    result.agentAnswered = elevating && (*helperRunning || exited);
                }
                finish(result, why);
                process->deleteLater();
            });
    connect(process, &QProcess::errorOccurred, this, [finish, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish({}, process->errorString());
    });
    const Limits limits = m_limits;
    connect(process, &QProcess::readyReadStandardOutput, this, [process, limit, limits, helperRunning] {
        const bool saysRunning = process->readAllStandardOutput().contains("running");
        if (saysRunning && !*helperRunning && limit->isActive()) {
            *helperRunning = true;
            limit->start(limits.running);
        }
    });
    connect(limit, &QTimer::timeout, this, [finish, process, limits, helperRunning, elevating] {
        const auto seconds = [](std::chrono::milliseconds ms) { return QString::number(double(ms.count()) / 1000.0); };
        Result result;
        QString why;
        if (*helperRunning) {
            result.agentAnswered = elevating;
            why = QStringLiteral("the hosts helper did not finish within %1 s and was stopped")
                      .arg(seconds(limits.running));
        } else if (elevating) {
            // The prompt stood all that time: nobody gave the password.
            result.refused = true;
            result.agentAnswered = true;
            why = QStringLiteral("the password prompt was not answered within %1 s and was closed")
                      .arg(seconds(limits.untilRunning));
        } else {
            why = QStringLiteral("the hosts helper did not start within %1 s and was stopped")
                      .arg(seconds(limits.untilRunning));
        }
        finish(result, why);
        process->kill();
    });
    limit->start(limits.untilRunning);
    process->start(program, arguments);
    if (edit.command == Command::Apply)
        process->write(edit.section);
    process->closeWriteChannel();
}

} // namespace qm

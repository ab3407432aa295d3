// quillmoor-hosts-helper: the one step of website blocking that needs root.
//
// Run as root, through pkexec (polkit action org.quillmoor.hosts-helper) or
// directly by an application that is already root, with one fixed command and
// the caller's profile tag:
//
//     apply <profile> [take-over-untagged] [gone <profile>...]
//                        the new section arrives on standard input; every line
//                        of it is checked here again, then it replaces the
//                        caller's marked section of /etc/hosts in one step
//     remove <profile> [take-over-untagged] [gone <profile>...]
//                        the caller's marked section is taken out of /etc/hosts
//
// The unmarked section of earlier versions is left alone unless the caller
// says it wrote it (take-over-untagged): it may be another account's list.
// The profiles after "gone" (at most HostsFileEditor::kMaxGoneProfiles) are
// the caller's profiles whose data folders are gone: their sections, the
// caller's user's only, go in the same step, so one password prompt covers
// the whole clean-up.
//
// An administrator, running the helper as root directly (never through
// pkexec, so never through the users' polkit action), looks after the sections
// that no program will remove any more (an account deleted, a data folder
// moved or thrown away, the program uninstalled while signed in):
//
//     list                   every section of /etc/hosts: its user, its profile
//                            and how many host lines it holds
//     purge user <uid>       takes out every section of that user
//     purge profile <profile>
//                            takes out the sections of that profile tag
//     purge all              takes out every section, the unmarked one too
//
// Each user and profile has a section of its own, its marker lines naming
// both. The user is the one polkit authenticated (PKEXEC_UID), or the user
// running the helper when it was started directly; never an argument. So a
// caller writes and removes only its own section and never another's. The
// profile tag, a short token of lower-case letters and digits, only tells one
// caller's profiles apart.
//
// No argument carries data, no shell runs, and the file's path is built in.
// Exit status: 0 when the file holds what was asked, 1 when it could not be
// written, 2 when the input was refused, 64 on a wrong command line, 77 when
// an administrator's command was run other than by root directly. A cache
// flush afterwards is best effort and never changes the status.
//
// Once running (after any password prompt), it says so on standard output,
// so the application can bound the helper's own time apart from the prompt's.
// It bounds itself too: the application, not being root, cannot end it. Edits
// are serialised on a lock file under /run that only root can open, waited
// for a bounded time.

#include "Hosts/HostsFileCheck.h"
#include "Hosts/HostsFileEditor.h"
#include "Hosts/HostsSection.h"
#include "Hosts/ReadBuffer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum Exit { kOk = 0, kWriteFailed = 1, kRefused = 2, kUsage = 64, kNotPermitted = 77 };

void say(const QString &line)
{
    std::fprintf(stderr, "quillmoor-hosts-helper: %s\n", line.toLocal8Bit().constData());
}

// The longest the helper runs: the lock's wait and the write of the largest
// file with plenty to spare. The application waits a little longer.
constexpr std::chrono::milliseconds kRunLimit = std::chrono::seconds(120);

qm::HostsFileEditor::Target target()
{
#ifdef QM_HOSTS_HELPER_TEST_BUILD
    // Test build only: the tests edit a temporary file, with its lock beside
    // it or where they say, and may shorten the wait for the lock.
    qm::HostsFileEditor::Target files = qm::HostsFileEditor::scratch(qEnvironmentVariable("QM_TEST_HOSTS_FILE"));
    if (qEnvironmentVariableIsSet("QM_TEST_LOCK_FILE"))
        files.lock = qEnvironmentVariable("QM_TEST_LOCK_FILE");
    bool ok = false;
    const int wait = qEnvironmentVariableIntValue("QM_TEST_LOCK_WAIT_MS", &ok);
    if (ok)
        files.lockWait = std::chrono::milliseconds(wait);
    return files;
#else
    // /run belongs to root and nobody else may create a file there.
    qm::HostsFileEditor::Target files;
    files.hosts = QString::fromLatin1(qm::HostsSection::hostsPath);
    files.lock = QStringLiteral("/run/quillmoor-hosts-helper.lock");
    return files;
#endif
}

std::chrono::milliseconds runLimit()
{
#ifdef QM_HOSTS_HELPER_TEST_BUILD
    bool ok = false;
    const int limit = qEnvironmentVariableIntValue("QM_TEST_RUN_LIMIT_MS", &ok);
    if (ok)
        return std::chrono::milliseconds(limit);
#endif
    return kRunLimit;
}

void onRunLimit(int)
{
    // Only what may run in a signal handler. A rewrite cut short here is
    // finished by the next run.
    static const char message[] = "quillmoor-hosts-helper: gave up: the run took longer than it may\n";
    (void)!::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

void limitRun(std::chrono::milliseconds limit)
{
    struct sigaction action
    {
    };
    action.sa_handler = onRunLimit;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    itimerval timer{};
    timer.it_value.tv_sec = time_t(limit.count() / 1000);
    timer.it_value.tv_usec = suseconds_t(limit.count() % 1000 * 1000);
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

// The user the section belongs to: the one pkexec ran the helper for, which
// polkit authenticated; otherwise whoever runs it. Nothing the caller passes
// as an argument decides it.
std::optional<uint> callerUid()
{
    const uid_t real = ::getuid();
    if (real != 0 || !qEnvironmentVariableIsSet("PKEXEC_UID"))
        return uint(real);
    const QByteArray text = qgetenv("PKEXEC_UID");
    if (text.isEmpty() || text.size() > 10
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const uint uid = text.toUInt(&ok);
    return ok ? std::optional<uint>(uid) : std::nullopt;
}

void announceStart()
{
    static const char line[] = "running\n";
    (void)!::write(STDOUT_FILENO, line, sizeof line - 1);
}

// Standard input up to the section limit; false when it is larger or
// unreadable. A shipped list makes a section of a few tens of kilobytes: room
// for that at first, more as it comes.
bool readInput(qm::ReadBuffer &input)
{
    constexpr qsizetype kUsualSectionBytes = qsizetype(64) << 10;
    return input.readAll(STDIN_FILENO, kUsualSectionBytes, qm::HostsSection::kMaxSectionBytes);
}

// Runs a program by its absolute path, with no shell, none of our
// environment and no terminal, and waits for it a few seconds at most.
void runQuietly(const char *program, const char *const arguments[])
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char *const environment[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C", nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program, &actions, nullptr, const_cast<char *const *>(arguments),
                                      const_cast<char *const *>(environment));
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return;
    const timespec pause{0, 50 * 1000 * 1000};
    for (int round = 0; round < 100; ++round) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return;
        ::nanosleep(&pause, nullptr);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Resolvers that keep their own cache are told to forget it, where one runs.
void flushResolverCaches()
{
#ifdef QM_HOSTS_HELPER_TEST_BUILD
    // Test build only: the tests stand in a command of their own (or none).
    const QByteArray program = qgetenv("QM_TEST_FLUSH_COMMAND");
    if (program.startsWith('/')) {
        const char *const arguments[] = {program.constData(), nullptr};
        runQuietly(program.constData(), arguments);
    }
#else
    struct Flush
    {
        const char *program;
        const char *const arguments[4];
        const char *runsWhen; // present while the cache's service runs
    };
    static const Flush flushes[] = {
        {"/usr/bin/resolvectl", {"resolvectl", "flush-caches", nullptr}, "/run/systemd/resolve"},
        {"/usr/sbin/nscd", {"nscd", "-i", "hosts", nullptr}, "/run/nscd/socket"},
    };
    for (const Flush &flush : flushes) {
        if (::access(flush.program, X_OK) == 0 && ::access(flush.runsWhen, F_OK) == 0)
            runQuietly(flush.program, flush.arguments);
    }
#endif
}

} // namespace

namespace {

const char kTakeOverUntagged[] = "take-over-untagged";
const char kGone[] = "gone";

void sayUsage()
{
    say(QStringLiteral("usage: quillmoor-hosts-helper apply|remove PROFILE [%1] [%2 PROFILE...] (the section on "
                       "standard input for apply; PROFILE: 1 to %3 lower-case letters and digits; at most %4 gone "
                       "profiles)\n"
                       "       quillmoor-hosts-helper list\n"
                       "       quillmoor-hosts-helper purge user UID | purge profile PROFILE | purge all")
            .arg(QLatin1String(kTakeOverUntagged), QLatin1String(kGone))
            .arg(qm::HostsSection::kMaxProfileLength)
            .arg(qm::HostsFileEditor::kMaxGoneProfiles));
}

// The caller's edit as its arguments give it: apply or remove, the profile,
// and what else goes in the same step.
struct EditArguments
{
    QByteArray profile;
    bool takeOverUntagged = false;
    QList<QByteArray> goneProfiles;
};

std::optional<EditArguments> editArguments(int argc, char **argv)
{
    if (argc < 3)
        return std::nullopt;
    EditArguments edit;
    edit.profile = QByteArray(argv[2]);
    if (!qm::HostsSection::isValidProfile(edit.profile))
        return std::nullopt;
    int next = 3;
    if (next < argc && QByteArray(argv[next]) == kTakeOverUntagged) {
        edit.takeOverUntagged = true;
        ++next;
    }
    if (next < argc) {
        if (QByteArray(argv[next]) != kGone || next + 1 == argc
            || argc - next - 1 > qm::HostsFileEditor::kMaxGoneProfiles)
            return std::nullopt;
        for (++next; next < argc; ++next) {
            const QByteArray gone(argv[next]);
            if (!qm::HostsSection::isValidProfile(gone) || gone == edit.profile)
                return std::nullopt;
            edit.goneProfiles.append(gone);
        }
    }
    return edit;
}

// The administrator's commands: root running the helper itself. pkexec
// (and so the users' own polkit action) says whom it runs for in PKEXEC_UID.
bool runByTheAdministrator()
{
    return ::getuid() == 0 && ::geteuid() == 0 && !qEnvironmentVariableIsSet("PKEXEC_UID");
}

void print(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
}

int listSections(const qm::HostsFileEditor::Target &files)
{
    const std::optional<qm::ReadBuffer> text = qm::HostsFileCheck::readText(files.hosts);
    if (!text) {
        say(QStringLiteral("cannot read %1").arg(files.hosts));
        return kWriteFailed;
    }
    const QList<qm::HostsSection::OwnedSection> sections = qm::HostsSection::listSections(text->view());
    if (sections.isEmpty())
        print(QStringLiteral("no sections"));
    for (const qm::HostsSection::OwnedSection &section : sections) {
        const QString whose = section.tagged
            ? QStringLiteral("user %1, profile %2").arg(section.uid).arg(QString::fromLatin1(section.profile))
            : QStringLiteral("unmarked (an earlier version's)");
        print(section.lone ? whose + QStringLiteral(": a marker line without its partner")
                           : whose + QStringLiteral(": %1 host line(s)").arg(section.hostLines));
    }
    return kOk;
}

// Which sections `purge` takes out, from its arguments; none on a wrong one.
std::optional<qm::HostsSection::SectionFilter> purgeFilter(const QByteArray &kind, const QByteArray &value)
{
    using Listed = qm::HostsSection::OwnedSection;
    if (kind == "all" && value.isNull())
        return [](const Listed &) { return true; };
    if (kind == "user" && !value.isEmpty() && value.size() <= 10
        && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        bool ok = false;
        const uint uid = value.toUInt(&ok);
        if (!ok)
            return std::nullopt;
        return [uid](const Listed &section) { return section.tagged && section.uid == uid; };
    }
    if (kind == "profile" && qm::HostsSection::isValidProfile(value))
        return [value](const Listed &section) { return section.tagged && section.profile == value; };
    return std::nullopt;
}

int administer(const QByteArray &command, int argc, char **argv)
{
    if (!runByTheAdministrator()) {
        say(QStringLiteral("%1 is an administrator's command: run it as root directly, not through pkexec")
                .arg(QString::fromLatin1(command)));
        return kNotPermitted;
    }
    qm::HostsFileEditor::Target files = target();
    if (!files.hosts.startsWith(u'/') || !files.lock.startsWith(u'/')) {
        say(QStringLiteral("no hosts file to edit"));
        return kUsage;
    }
    if (command == "list")
        return listSections(files);

    const std::optional<qm::HostsSection::SectionFilter> which
        = purgeFilter(QByteArray(argv[2]), argc == 4 ? QByteArray(argv[3]) : QByteArray());
    if (!which) {
        sayUsage();
        return kUsage;
    }
    const qm::HostsFileEditor::Outcome outcome = qm::HostsFileEditor::removePicked(files, *which);
    if (!outcome.ok) {
        say(outcome.error);
        return kWriteFailed;
    }
    print(QStringLiteral("removed %1 section(s) and %2 lone marker line(s)")
              .arg(outcome.sectionsRemoved)
              .arg(outcome.loneMarkerLines.size()));
    if (outcome.changed)
        flushResolverCaches();
    return kOk;
}

} // namespace

int main(int argc, char **argv)
{
    ::umask(022);
    // A runner that stopped reading must not end the helper mid-write.
    ::signal(SIGPIPE, SIG_IGN);
    limitRun(runLimit());
    const QByteArray command = argc >= 2 ? QByteArray(argv[1]) : QByteArray();
    if ((command == "list" && argc == 2) || (command == "purge" && (argc == 3 || argc == 4)))
        return administer(command, argc, argv);

    announceStart();
    const std::optional<EditArguments> edit = editArguments(argc, argv);
    if ((command != "apply" && command != "remove") || !edit) {
        sayUsage();
        return kUsage;
    }
    const std::optional<uint> uid = callerUid();
    if (!uid) {
        say(QStringLiteral("cannot tell which user asked: PKEXEC_UID is not a user id"));
        return kUsage;
    }
    qm::HostsFileEditor::Target files = target();
    if (!files.hosts.startsWith(u'/') || !files.lock.startsWith(u'/')) {
        say(QStringLiteral("no hosts file to edit"));
        return kUsage;
    }
    files.owner = {*uid, edit->profile, edit->takeOverUntagged};
    files.goneProfiles = edit->goneProfiles;

    qm::HostsFileEditor::Outcome outcome;
    if (command == "apply") {
        qm::ReadBuffer input;
        if (!readInput(input)) {
            say(QStringLiteral("refused the section: unreadable or larger than %1 bytes")
                    .arg(qm::HostsSection::kMaxSectionBytes));
            return kRefused;
        }
        QString why;
        if (!qm::HostsSection::isValidSectionInput(input.view(), &why)) {
            say(QStringLiteral("refused the section: %1").arg(why));
            return kRefused;
        }
        outcome = qm::HostsFileEditor::apply(files, input.view());
    } else {
        outcome = qm::HostsFileEditor::remove(files);
    }

    if (outcome.staleTemporariesRemoved > 0)
        say(QStringLiteral("removed %1 temporary file(s) left by an interrupted run")
                .arg(outcome.staleTemporariesRemoved));
    if (outcome.restored)
        say(QStringLiteral("finished a rewrite of the hosts file that an interrupted run had begun"));
    if (outcome.journalDiscarded)
        say(QStringLiteral(
            "the hosts file was changed after an interrupted run; its copy was dropped and the file kept"));
    for (int line : outcome.loneMarkerLines)
        say(QStringLiteral("dropped a marker line without its partner (line %1)").arg(line));
    if (outcome.leftoverLinesRemoved > 0)
        say(QStringLiteral("removed %1 block line(s) left after a start marker without its end")
                .arg(outcome.leftoverLinesRemoved));
    if (!outcome.ok) {
        say(outcome.error);
        return kWriteFailed;
    }
    if (outcome.mountPoint)
        say(QStringLiteral("the file is a mount point, so it was rewritten in place"));
    else if (outcome.inPlace)
        say(QStringLiteral("the file cannot be replaced, so it was rewritten in place"));
    if (outcome.changed)
        flushResolverCaches();
    return kOk;
}

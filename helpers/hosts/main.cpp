// quillmoor-hosts-helper: the one step of website blocking that needs root.
//
// Run as root, through pkexec (polkit action org.quillmoor.hosts-helper) or
// directly by an application that is already root, with one fixed command:
//
//     apply    the new section arrives on standard input; every line of it is
//              checked here again, then it replaces the marked section of
//              /etc/hosts in one step
//     remove   the marked section is taken out of /etc/hosts
//
// No argument carries data, no shell runs, and the file's path is built in.
// Exit status: 0 when the file holds what was asked, 1 when it could not be
// written, 2 when the input was refused, 64 on a wrong command line. A cache
// flush afterwards is best effort and never changes the status.

#include "Hosts/HostsFileEditor.h"
#include "Hosts/HostsSection.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum Exit { kOk = 0, kWriteFailed = 1, kRefused = 2, kUsage = 64 };

void say(const QString &line)
{
    std::fprintf(stderr, "quillmoor-hosts-helper: %s\n", line.toLocal8Bit().constData());
}

QString hostsPath()
{
#ifdef QM_HOSTS_HELPER_TEST_BUILD
    // Test build only: the tests edit a temporary file.
    return qEnvironmentVariable("QM_TEST_HOSTS_FILE");
#else
    return QString::fromLatin1(qm::HostsSection::hostsPath);
#endif
}

// Standard input up to the section limit; false when it is larger or unreadable.
bool readInput(QByteArray &input)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        if (input.size() + got > qm::HostsSection::kMaxSectionBytes)
            return false;
        input.append(buffer, got);
    }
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

int main(int argc, char **argv)
{
    ::umask(022);
    const QByteArray command = argc == 2 ? QByteArray(argv[1]) : QByteArray();
    if (command != "apply" && command != "remove") {
        say(QStringLiteral("usage: quillmoor-hosts-helper apply|remove (the section on standard input for apply)"));
        return kUsage;
    }
    const QString path = hostsPath();
    if (!path.startsWith(u'/')) {
        say(QStringLiteral("no hosts file to edit"));
        return kUsage;
    }

    qm::HostsFileEditor::Outcome outcome;
    if (command == "apply") {
        QByteArray input;
        if (!readInput(input)) {
            say(QStringLiteral("refused the section: unreadable or larger than %1 bytes")
                    .arg(qm::HostsSection::kMaxSectionBytes));
            return kRefused;
        }
        QString why;
        if (!qm::HostsSection::isValidSectionInput(input, &why)) {
            say(QStringLiteral("refused the section: %1").arg(why));
            return kRefused;
        }
        outcome = qm::HostsFileEditor::apply(path, input);
    } else {
        outcome = qm::HostsFileEditor::remove(path);
    }

    for (int line : outcome.loneMarkerLines)
        say(QStringLiteral("dropped a marker line without its partner (line %1)").arg(line));
    if (!outcome.ok) {
        say(outcome.error);
        return kWriteFailed;
    }
    if (outcome.inPlace)
        say(QStringLiteral("the file cannot be replaced, so it was rewritten in place"));
    if (outcome.changed)
        flushResolverCaches();
    return kOk;
}

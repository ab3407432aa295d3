#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

namespace qm {

// Performs the privileged change of the hosts file for HostsFileService: the
// helper program in production, a fake in tests.
class HostsEditRunner
{
public:
    enum class Command { Apply, Remove };
    // The unmarked section of earlier versions: another account's list,
    // left alone; or this program's own, taken over (replaced or removed
    // with its section).
    enum class Untagged { Leave, TakeOver };

    // One change of the file, made in one run (one password prompt at most).
    struct Edit
    {
        Command command = Command::Apply;
        // The caller's profile: its section is replaced (Apply) or taken out.
        QByteArray profile;
        // The new section text for Apply; empty for Remove.
        QByteArray section;
        Untagged untagged = Untagged::Leave;
        // Other profiles of the same user whose data folders are gone: their
        // sections are taken out in the same run.
        QList<QByteArray> goneProfiles;
    };

    struct Result
    {
        bool ok = false;      // the file holds what was asked
        QStringList messages; // the helper's diagnostic lines, if any
        // A person was asked for the administrator's password and did not
        // give it (dismissed the prompt, did not authenticate, or left it
        // unanswered until the runner's limit): the helper never ran.
        bool refused = false;
        // Nobody could be asked: the password prompt could not be shown (no
        // authentication agent, no polkit authority, pkexec failed). The
        // helper never ran. Any other failure (a busy lock, an I/O error, a
        // read-only file) leaves both false.
        bool couldNotAsk = false;
        // With couldNotAsk: no authentication agent was there to show the
        // prompt (the desktop has none, or the one it had has gone).
        bool noAgent = false;
        // An authentication agent answered for this run: the way to root let
        // the helper run, or the prompt was shown and refused. Never set when
        // the helper runs without asking (this process is root).
        bool agentAnswered = false;
    };
    using Completion = std::function<void(const Result &)>;

    virtual ~HostsEditRunner() = default;

    // Starts the change of the caller's section of the file: this user's, for
    // the profile the edit names (see HostsSection::Owner). Returns at once;
    // `done` runs exactly once, later, on the main thread.
    virtual void run(const Edit &edit, Completion done) = 0;

    // The same, with no gone profiles.
    void run(Command command, const QByteArray &profile, const QByteArray &section, Untagged untagged, Completion done)
    {
        run(Edit{command, profile, section, untagged, {}}, std::move(done));
    }
};

} // namespace qm

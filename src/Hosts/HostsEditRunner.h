#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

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

    struct Result
    {
        bool ok = false;      // the file holds what was asked
        QStringList messages; // the helper's diagnostic lines, if any
        // The administrator's password was not given (the prompt was
        // dismissed or refused): the helper never ran. Any other failure
        // (a busy lock, an I/O error) leaves it false.
        bool refused = false;
    };
    using Completion = std::function<void(const Result &)>;

    virtual ~HostsEditRunner() = default;

    // Starts the change of the caller's section of the file: this user's, for
    // the profile tagged `profile` (see HostsSection::Owner). Returns at
    // once; `done` runs exactly once, later, on the main thread. `section` is
    // the new section text for Apply and empty for Remove.
    virtual void run(Command command, const QByteArray &profile, const QByteArray &section, Untagged untagged,
                     Completion done)
        = 0;
};

} // namespace qm

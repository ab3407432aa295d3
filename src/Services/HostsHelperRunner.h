#pragma once

#include "Hosts/HostsEditRunner.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace qm {

// Runs quillmoor-hosts-helper with the command and the profile's tag as its
// arguments and the section on its standard input (the helper takes the user
// from polkit, not from us): directly when this process is root, through pkexec (and
// the polkit action org.quillmoor.hosts-helper) otherwise. No shell, and the
// section never travels as an argument. The process runs beside the event
// loop; its result comes back on the main thread.
//
// Every run is bounded: until the helper says it is running (pkexec may be
// showing a password prompt, which takes the person's time), then for the
// helper's own work. A run past either bound is ended where it still can be
// (a helper already running as root ends itself a little earlier) and
// reported as failed; a password prompt left standing past the first bound
// is a password not given (refused).
//
// What pkexec's end says, from its exit and its own words on standard error:
// 126, the prompt was dismissed (refused); 127 with "Not authorized", the
// person asked did not authenticate (refused); 127 with "No authentication
// agent found.", nobody could be asked (couldNotAsk and noAgent); 127 with
// any other words, pkexec failed before asking anyone (no polkit authority,
// any other error of its own: couldNotAsk). A run through pkexec that got past polkit,
// or was refused by a person, says an agent answered (agentAnswered).
class HostsHelperRunner : public QObject, public HostsEditRunner
{
    Q_OBJECT

public:
    struct Limits
    {
        std::chrono::milliseconds untilRunning = std::chrono::minutes(10);
        std::chrono::milliseconds running = std::chrono::seconds(150);
    };

    // With an empty path the helper is looked up by defaultHelperPath().
    explicit HostsHelperRunner(QString helperPath = {}, QObject *parent = nullptr);
    HostsHelperRunner(QString helperPath, Limits limits, QObject *parent = nullptr);

    using HostsEditRunner::run;
    void run(const Edit &edit, Completion done) override;

    // The helper beside the application's executable (a build tree), else the
    // installed one; empty when neither is there.
    static QString defaultHelperPath();

    // Where the installed helper lives beside this installed program; the
    // polkit action names this path.
    static QString installedHelperPath();
    // Where the helper is installed beside a program installed in
    // programFolder (<prefix>/bin: <prefix>/libexec/quillmoor/...), at
    // whatever prefix it was installed.
    static QString installedHelperPathFor(const QString &programFolder);

    // Whether a run could reach the helper now: the helper is there, and this
    // process is root or can ask for root through pkexec and a polkit
    // authority on the system bus. A development build pointed at a scratch
    // hosts file runs the helper's test build directly, which needs neither.
    // Says nothing about whether the person will approve.
    bool canRun() const;

    // Development builds only: the scratch file that QM_TEST_HOSTS_FILE
    // names stands in for the system hosts file, and the helper's test build
    // edits it, run directly. The program's end-to-end tests run as root and
    // must never reach /etc/hosts. Always empty in a release build.
    static QString scratchHostsFile();

    // What QM_TEST_HOSTS_FILE asks for (development builds; never set in a
    // release build). Once it is set, the system file is out of reach
    // whatever it holds: a relative path is taken from the working folder
    // (the log says once which file that is), and a value that names no file
    // (empty, a folder) is a problem that every run reports as a failed
    // write.
    struct ScratchHosts
    {
        bool set = false;
        QString path;    // absolute, when usable
        QString problem; // why it cannot be used; empty when it can
    };
    static ScratchHosts scratchHosts();

protected:
    // How the runner gets root: whether it has it already, and the pkexec
    // that asks for it. Only tests, which run as root, give other ones.
    struct Elevation
    {
        std::function<bool()> runsAsRoot;
        QString pkexecPath;
        // A polkit authority answers on the system bus (pkexec needs one).
        std::function<bool()> authorityReachable = polkitAuthorityReachable;
    };
    static bool polkitAuthorityReachable();
    HostsHelperRunner(QString helperPath, Elevation elevation, QObject *parent = nullptr);
    HostsHelperRunner(QString helperPath, Elevation elevation, Limits limits, QObject *parent = nullptr);

private:
    static Elevation systemElevation();

    QString m_helperPath;
    Elevation m_elevation;
    Limits m_limits;
};

} // namespace qm

#pragma once

#include <QString>
#include <QStringList>

namespace qm {

struct DesktopEntry;
class DesktopEntryIndex;

// What a window tells about the application it belongs to.
struct WindowEvidence
{
    // The desktop-entry id a toolkit puts on its windows (GTK's application
    // id, KDE's desktop file name); empty when none.
    QString toolkitApplicationId;
    // The two halves of WM_CLASS.
    QString windowClassInstance;
    QString windowClassName;
    // The window's process; 0 when unknown.
    qint64 pid = 0;
};

// Who an application is, worked out once per application.
struct ApplicationIdentity
{
    enum class Source {
        ToolkitApplicationId,
        ControlGroup,
        WindowClass,
        Program,
        // No entry: the identity is the executable name.
        None,
    };

    // The desktop-entry id, lower-cased, without ".desktop"; without an
    // entry, the executable name lower-cased; empty when not even that is
    // known.
    QString identity;
    // The entry's Name; without an entry, the executable name.
    QString displayName;
    // The last path component of the process's executable, as it is.
    QString executableName;
    // The entry's Icon; empty without an entry.
    QString iconName;
    Source source = Source::None;
};

// Finds the desktop entry of a window's application by a fixed order of
// evidence: the toolkit's application id, the systemd scope (or flatpak and
// snap scope) of the process, WM_CLASS against StartupWMClass and then the
// entry's file name, and last the executable against the entries' Exec. The
// first piece of evidence that names an existing entry decides.
//
// A process inherits its launcher's systemd scope: whatever is started from a
// terminal sits in the terminal's scope. So a systemd scope's entry counts
// only when it agrees with the process (its Exec starts the process's
// executable, or its StartupWMClass is the window's class); a flatpak or snap
// scope is the sandbox the process runs in and counts as it stands.
class ApplicationIdentityResolver
{
public:
    // What a process's control group tells about its application.
    struct ControlGroupApplication
    {
        // The desktop-entry ids the unit names, most likely first.
        QStringList desktopIds;
        // A flatpak or snap sandbox, which every process inside belongs to.
        bool sandboxed = false;

        bool operator==(const ControlGroupApplication &) const = default;
    };

    // procRoot is where the process table is read ("/proc").
    explicit ApplicationIdentityResolver(const DesktopEntryIndex &entries, QString procRoot = QStringLiteral("/proc"));

    ApplicationIdentity resolve(const WindowEvidence &window) const;

    // The application a process's control group names, from the text of
    // /proc/<pid>/cgroup: systemd's
    // "app-[<launcher>-]<id>-<random>.scope" and "app-[<launcher>-]<id>[@<random>].service"
    // (flatpak's among them) and snap's "snap.<snap>.<app>-<random>.scope".
    static ControlGroupApplication applicationFromControlGroup(const QString &cgroupFile);

private:
    const DesktopEntryIndex &m_entries;
    QString m_procRoot;
};

} // namespace qm

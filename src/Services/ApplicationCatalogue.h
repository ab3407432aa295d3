#pragma once

#include "Services/InstalledApp.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace qm {

class Workspace;

// The applications installed on this computer, for the pickers of rules and
// quick blocks: the desktop entries of the application folders (an entry
// that is deleted or asks not to be displayed is left out), then the regular
// running applications that have no entry, never this application itself.
// Those used most today come first,
// the others by name. Entries are read as data; nothing in them is run.
class ApplicationCatalogue
{
public:
    // This application's own identity: the pickers never offer it (blocking
    // it would lock the user out of the place that lifts a block).
    static constexpr QLatin1StringView kOwnIdentity{"quillmoor"};

    // Today's seconds in front, by identity.
    using UsageSource = std::function<QMap<QString, qint64>()>;

    // folders in order of precedence (an id in an earlier folder hides the
    // same id further on); locale in POSIX form chooses the names' language.
    ApplicationCatalogue(QStringList folders, QString locale, Workspace &workspace, UsageSource usage);

    // The catalogue of the standard application folders, this session's
    // workspace, the user's locale and the screen-time tracker's usage.
    static ApplicationCatalogue &shared();

    // Reads everything afresh and returns the ordered catalogue. Never fails;
    // in the worst case the list is empty.
    QList<InstalledApp> scan() const;

private:
    QStringList m_folders;
    QString m_locale;
    Workspace &m_workspace;
    UsageSource m_usage;
};

} // namespace qm

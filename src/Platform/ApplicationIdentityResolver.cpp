#include "Platform/ApplicationIdentityResolver.h"

#include "Platform/DesktopEntryIndex.h"
#include "Platform/Files.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm {

using namespace Qt::StringLiterals;

namespace {
// systemd escapes characters of unit names as \xNN ("\x2d" for "-").
QString unescapeUnitName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) == u'\\' && i + 3 < name.size() && name.at(i + 1) == u'x') {
            bool ok = false;
            const int code = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += name.at(i);
    }
    return out;
}

// "org.gnome.Terminal.desktop" and "org.gnome.Terminal" name the same entry.
QString withoutDesktopSuffix(QString id)
{
    if (id.endsWith(".desktop"_L1, Qt::CaseInsensitive))
        id.chop(8);
    return id;
}
} // namespace

ApplicationIdentityResolver::ApplicationIdentityResolver(const DesktopEntryIndex &entries, QString procRoot)
    : m_entries(entries)
    , m_procRoot(std::move(procRoot))
{
}

ApplicationIdentityResolver::ControlGroupApplication
ApplicationIdentityResolver::applicationFromControlGroup(const QString &cgroupFile)
{
    // "0::/user.slice/.../app.slice/app-gnome-org.gnome.Terminal-4242.scope"
    // on the unified hierarchy; "1:name=systemd:/..." on the older one.
    QString path;
    for (const QString &line : cgroupFile.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u':');
        if (fields.size() < 3)
            continue;
        if (fields.at(0) == "0"_L1 && fields.at(1).isEmpty()) {
            path = fields.mid(2).join(u':');
            break;
        }
        if (fields.at(1) == "name=systemd"_L1)
            path = fields.mid(2).join(u':');
    }

    ControlGroupApplication result;
    QStringList &ids = result.desktopIds;
    const QStringList units = path.split(u'/', Qt::SkipEmptyParts);
    // The unit nearest the process decides; a scope inside a service (or the
    // other way round) names the inner application.
    for (auto it = units.crbegin(); it != units.crend(); ++it) {
        const QString &unit = *it;
        if (unit.startsWith("snap."_L1) && unit.endsWith(".scope"_L1)) {
            // snap.<snap>.<app>-<uuid>.scope (hooks have a fourth part); the
            // snap's entry is <snap>_<app>. Names may hold dashes, dots not.
            const QStringList parts = unit.chopped(6).split(u'.');
            if (parts.size() != 3 || parts.at(1).isEmpty())
                continue;
            static const QRegularExpression uuid(
                QStringLiteral("-[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
            QString app = parts.at(2);
            if (const QRegularExpressionMatch match = uuid.match(app); match.hasMatch())
                app.chop(match.capturedLength());
            else if (const qsizetype dash = app.lastIndexOf(u'-'); dash > 0)
                app.truncate(dash);
            else
                continue;
            if (!app.isEmpty())
                ids << parts.at(1) + u'_' + app;
            result.sandboxed = true;
            return result;
        }
        if (!unit.startsWith("app-"_L1))
            continue;
        QString name;
        if (unit.endsWith(".scope"_L1)) {
            name = unit.mid(4).chopped(6);
            const qsizetype dash = name.lastIndexOf(u'-');
            if (dash <= 0)
                continue;
            name.truncate(dash);
        } else if (unit.endsWith(".service"_L1)) {
            name = unit.mid(4).chopped(8);
            if (const qsizetype at = name.indexOf(u'@'); at >= 0)
                name.truncate(at);
        } else {
            continue;
        }
        if (name.isEmpty())
            continue;
        // "[<launcher>-]<id>", the id's own dashes escaped. A launcher that
        // did not escape them leaves several dashes; the whole name and the
        // name after the first dash are both tried.
        ids << unescapeUnitName(name);
        if (const qsizetype dash = name.indexOf(u'-'); dash > 0 && dash + 1 < name.size())
            ids << unescapeUnitName(name.mid(dash + 1));
        // flatpak runs every application in "app-flatpak-<id>-<pid>.scope".
        result.sandboxed = name.startsWith("flatpak-"_L1) && ids.size() > 1;
        return result;
    }
    return result;
}

ApplicationIdentity ApplicationIdentityResolver::resolve(const WindowEvidence &window) const
{
    ApplicationIdentity result;
    const QString procDir = m_procRoot + u'/' + QString::number(window.pid);
    if (window.pid > 0) {
        QString target = QFileInfo(procDir + "/exe"_L1).symLinkTarget();
        if (target.endsWith(" (deleted)"_L1))
            target.chop(10);
        result.executableName = QFileInfo(target).fileName();
        // The executable of another user's process cannot be read; its
        // command name can (cut to 15 bytes by the kernel).
        if (result.executableName.isEmpty())
            result.executableName = QString::fromUtf8(readProcessFile(procDir + "/comm"_L1)).trimmed();
    }

    const DesktopEntry *entry = nullptr;
    auto consider = [&](const DesktopEntry *candidate, ApplicationIdentity::Source source) {
        if (!entry && candidate) {
            entry = candidate;
            result.source = source;
        }
    };

    if (!window.toolkitApplicationId.isEmpty())
        consider(m_entries.find(withoutDesktopSuffix(window.toolkitApplicationId)),
                 ApplicationIdentity::Source::ToolkitApplicationId);

    const QStringList classes{window.windowClassName, window.windowClassInstance};
    // The entry is that of the process itself, not only of its scope.
    auto agreesWithProcess = [&](const DesktopEntry *candidate) {
        if (!candidate)
            return false;
        if (!result.executableName.isEmpty() && candidate->program() == result.executableName)
            return true;
        if (candidate->startupWMClass.isEmpty())
            return false;
        for (const QString &windowClass : classes) {
            if (windowClass.compare(candidate->startupWMClass, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };

    if (!entry && window.pid > 0) {
        const QString cgroup = QString::fromUtf8(readProcessFile(procDir + "/cgroup"_L1));
        const ControlGroupApplication scope = applicationFromControlGroup(cgroup);
        for (const QString &id : scope.desktopIds) {
            const DesktopEntry *candidate = m_entries.find(id);
            if (scope.sandboxed || agreesWithProcess(candidate))
                consider(candidate, ApplicationIdentity::Source::ControlGroup);
        }
    }

    for (const QString &windowClass : classes)
        consider(m_entries.findByStartupWMClass(windowClass), ApplicationIdentity::Source::WindowClass);
    for (const QString &windowClass : classes) {
        if (!windowClass.isEmpty())
            consider(m_entries.find(windowClass), ApplicationIdentity::Source::WindowClass);
    }

    consider(m_entries.findByProgram(result.executableName), ApplicationIdentity::Source::Program);

    if (entry) {
        result.identity = entry->id;
        result.displayName = entry->name;
        result.iconName = entry->icon;
    } else {
        result.identity = result.executableName.toLower();
        result.displayName = result.executableName;
        result.source = ApplicationIdentity::Source::None;
    }
    return result;
}

} // namespace qm

/*
 * Writes, removes and checks an XDG autostart desktop entry under a configuration folder's
 * "autostart" subfolder. The overloads without folder arguments take the user's configuration
 * location and this program's path from Qt and hand them to the ones that take them, so either
 * path can be run against any folder. apply() makes the change and returns an error text that
 * setEnabled() prints. isEnabled() reads the entry back and compares its Exec value with
 * quotedExecArgument(), the same text desktopEntry() writes, so the two must stay in step.
 */
#include "Services/LaunchAtLoginService.h"

#include "Platform/Files.h"
#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {
// Read and write for the owner, read only for group and others (rw-r--r--).
constexpr QFileDevice::Permissions kEntryPermissions
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Far above the few lines the entry holds.
constexpr qint64 kMaxEntryBytes = 64 * 1024;
} // namespace

void LaunchAtLoginService::setEnabled(bool enabled)
{
    setEnabled(enabled, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
               QCoreApplication::applicationFilePath());
}

void LaunchAtLoginService::setEnabled(bool enabled, const QString &configHome, const QString &executablePath)
{
    if (const std::optional<QString> error = apply(enabled, configHome, executablePath))
        printLine(u"LaunchAtLogin error: "_s + *error);
}

bool LaunchAtLoginService::isEnabled()
{
    return isEnabled(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                     QCoreApplication::applicationFilePath());
}

bool LaunchAtLoginService::isEnabled(const QString &configHome, const QString &executablePath)
{
    // Without a folder or a program path there is no entry to compare, so it counts as off.
    if (configHome.isEmpty() || executablePath.isEmpty())
        return false;
    const std::optional<QByteArray> bytes = readStoredFile(entryPath(configHome), kMaxEntryBytes, u"LaunchAtLogin");
    // No bytes from readStoredFile (no file, or one it would not read) means off.
    if (!bytes)
        return false;
    const QString wanted = quotedExecArgument(executablePath);
    // Keys count only inside the [Desktop Entry] group; each group header switches this on or off
    // until the next one.
    bool inMainGroup = false;
    bool namesThisProgram = false;
    for (const QString &rawLine : QString::fromUtf8(*bytes).split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]"_s;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // A later Exec line replaces the verdict of an earlier one, while Hidden=true ends the
        // check at once, even after a matching Exec.
        if (key == u"Exec"_s)
            namesThisProgram = value == wanted;
        else if (key == u"Hidden"_s && value == u"true"_s)
            return false;
    }
    // An entry with no Exec line in the main group stays false.
    return namesThisProgram;
}

QString LaunchAtLoginService::entryPath(const QString &configHome)
{
    return QDir(configHome).filePath(u"autostart/"_s + QLatin1StringView(kEntryFileName));
}

QString LaunchAtLoginService::quotedExecArgument(const QString &executablePath)
{
    // Three layers, innermost first: inside a quoted argument the characters
    // ", `, $ and the backslash take a backslash; a literal % is written %%
    // (field codes); then the whole value follows the rules of a string
    // value, where a backslash is doubled and control characters are written
    // as escapes. So a backslash in the path ends up as four backslashes and a
    // "$" as two backslashes and the "$".
    QString argument;
    argument.reserve(executablePath.size() + 8);
    for (const QChar c : executablePath) {
        switch (c.unicode()) {
        case u'"':
        case u'`':
        case u'$':
        case u'\\':
            argument += u'\\';
            argument += c;
            break;
        case u'%':
            argument += u"%%"_s;
            break;
        default:
            argument += c;
        }
    }
    // Second pass over the already escaped argument: "a\b" became "a\\b" above and becomes
    // "a\\\\b" here, inside added double quotes.
    QString value;
    value.reserve(argument.size() + 2);
    value += u'"';
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case u'\\':
            value += u"\\\\"_s;
            break;
        case u'\n':
            value += u"\\n"_s;
            break;
        case u'\t':
            value += u"\\t"_s;
            break;
        case u'\r':
            value += u"\\r"_s;
            break;
        default:
            value += c;
        }
    }
    value += u'"';
    return value;
}

QString LaunchAtLoginService::desktopEntry(const QString &executablePath)
{
    // Only the Exec value depends on the input; the rest of the text is fixed.
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Name=Quillmoor\n"
           u"Exec="_s
        + quotedExecArgument(executablePath)
        + u"\n"
          u"Terminal=false\n"
          u"X-GNOME-Autostart-enabled=true\n"_s;
}

std::optional<QString> LaunchAtLoginService::apply(bool enabled, const QString &configHome,
                                                   const QString &executablePath)
{
    if (configHome.isEmpty())
        return u"No configuration folder is known for this user."_s;
    const QString path = entryPath(configHome);

    // Removal needs no program path, so it works even when that path is unknown.
    if (!enabled) {
        QFile entry(path);
        // Not starting at login already: nothing to undo.
        if (!entry.exists())
            return std::nullopt;
        // A file that exists but cannot be removed is reported with Qt's error text.
        if (!entry.remove())
            return u"Cannot remove "_s + path + u": "_s + entry.errorString();
        return std::nullopt;
    }

    if (executablePath.isEmpty())
        return u"The application's own program file is unknown."_s;
    // The "autostart" folder may not exist yet on a fresh account, so it is made before the write.
    const QString folder = QFileInfo(path).absolutePath();
    if (!ensureFolder(folder))
        return u"Cannot create the folder "_s + folder;
    // The whole entry is written each time, replacing whatever file was at the path.
    if (!writeFileAtomically(path, desktopEntry(executablePath).toUtf8(), kEntryPermissions))
        return u"Cannot write "_s + path;
    return std::nullopt;
}

} // namespace qm

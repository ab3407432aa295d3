#pragma once

#include <QString>

#include <optional>

namespace qm {

// Starts the application at the user's login, or stops doing so, through an
// XDG autostart entry: $XDG_CONFIG_HOME/autostart/quillmoor.desktop. Nothing
// is stored besides the entry; a failure is printed and not reported to the
// caller.
class LaunchAtLoginService
{
public:
    LaunchAtLoginService() = delete;

    static constexpr const char *kEntryFileName = "quillmoor.desktop";

    // Writes the entry for this executable (true) or removes it (false),
    // whatever is there now.
    static void setEnabled(bool enabled);
    // The same under the given configuration folder and for the given
    // executable.
    static void setEnabled(bool enabled, const QString &configHome, const QString &executablePath);

    // Whether the entry is in place and starts this executable: it exists,
    // can be read, is not hidden, and its Exec line names exactly this
    // program. An entry written for another program (an older install, a
    // hand-made one) does not count.
    static bool isEnabled();
    static bool isEnabled(const QString &configHome, const QString &executablePath);

    // Where the entry lives under a configuration folder.
    static QString entryPath(const QString &configHome);
    // The entry's text for an executable.
    static QString desktopEntry(const QString &executablePath);
    // The executable as one argument of an Exec line: in double quotes, with
    // the characters the desktop-entry format reserves escaped.
    static QString quotedExecArgument(const QString &executablePath);

private:
    // The error's description, or nothing when the change was made.
    static std::optional<QString> apply(bool enabled, const QString &configHome, const QString &executablePath);
};

} // namespace qm

#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace qm {

// The desktop effects a screen asks for: open an address in the user's
// browser, put text on the clipboard. Models get one in their dependencies
// and never reach for the desktop themselves, so a test sees what a screen
// asked for without a browser or a clipboard.
class DesktopActions
{
public:
    virtual ~DesktopActions() = default;

    // Opens the address when it is https with a host; anything else (a
    // backend's "javascript:" or "file:" address, a bare path) is refused and
    // logged. False when refused or when the desktop could not open it.
    bool openUrl(const QUrl &url);
    // Puts the text on the clipboard as plain text.
    virtual void copyText(const QString &text) = 0;

    // The only addresses handed to the desktop: https with a host.
    static bool isOpenable(const QUrl &url);
    // The address written in text (read strictly) when it is openable;
    // nothing for any other text, so a control built on it does nothing.
    static std::optional<QUrl> openableUrl(const QString &text);

protected:
    // Opens an address that passed isOpenable().
    virtual bool open(const QUrl &url) = 0;
};

} // namespace qm

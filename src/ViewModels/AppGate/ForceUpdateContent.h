#pragma once

#include "Services/TextLookup.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace qm {

// What the required-update window says and where its button leads.
struct ForceUpdateContent
{
    struct VersionPill
    {
        QString label;
        // "v" and the version exactly as given.
        QString version;
    };

    QString illustrationName;
    // Drawn in the picture's place when it cannot be loaded.
    QString fallbackSymbol;
    QString title;
    QString message;
    VersionPill current;
    // Labelled with the title's text.
    VersionPill required;
    QString buttonTitle;
    QString buttonSymbol;
    // Where the button leads; none when the backend's address may not be
    // opened, and the button then does nothing.
    std::optional<QUrl> updateTarget;

    static ForceUpdateContent make(const std::optional<QString> &message, const std::optional<QString> &updateUrl,
                                   const QString &currentVersion, const QString &minVersion, const TextLookup &t);

    // The backend's address when it is an https URL with a host; anything
    // else (no scheme, another scheme, no host, not a URL) is never opened.
    static std::optional<QUrl> openableUpdateUrl(const std::optional<QString> &updateUrl);
};

} // namespace qm

#pragma once

#include "Models/GuardianConnectionSettings.h"
#include "Models/IllustrationOption.h"
#include "Services/TextLookup.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace qm {

// The block-screen picture a guardian is choosing for one user, and what
// the backend offers.
struct GuardianIllustrationPickerInput
{
    QList<IllustrationOption> illustrations;
    // The choice; empty is the automatic picture (no fixed illustration).
    QString currentKey;
    // From Save until the backend has answered.
    bool isSaving = false;
    // Why the last Save failed; cleared by the next one.
    std::exception_ptr failure;
};

// What the illustration picker shows, and the settings it saves.
struct GuardianIllustrationPickerContent
{
    // The automatic tile's picture, under its wand.
    static constexpr QLatin1StringView kAutomaticPicture = QLatin1StringView("ill-meditation");

    struct Tile
    {
        // Empty for the automatic tile.
        QString key;
        QString caption;
        // The bundled picture drawn; none draws the placeholder. A key
        // from the backend names a picture only when it is a plain
        // illustration name, never a path.
        std::optional<QString> picture;
        bool automatic = false;
        bool selected = false;
        friend bool operator==(const Tile &, const Tile &) = default;
    };

    QString title;
    QString subtitle;
    QString closeName;
    // The automatic tile first, then the backend's, in its order.
    QList<Tile> tiles;
    QString saveTitle;
    // Empty while saving.
    QString saveSymbol;
    bool saveEnabled = true;
    // Shown above the buttons: the failure, and its words.
    std::exception_ptr failure;
    std::optional<QString> failureText;

    friend bool operator==(const GuardianIllustrationPickerContent &, const GuardianIllustrationPickerContent &)
        = default;

    static GuardianIllustrationPickerContent make(const GuardianIllustrationPickerInput &input, const TextLookup &t);

    // What Save sends: the chosen key, or an empty text for the automatic
    // picture, which clears the stored one (leaving the key out would
    // change nothing).
    static GuardianConnectionSettings settings(const QString &currentKey);
};

} // namespace qm

#pragma once

#include "Services/InstalledApp.h"
#include "Services/TextLookup.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// The application picker's texts: the caption with the number chosen, and
// the search field's placeholder. The list itself is a model (the catalogue
// behind a search filter), drawn row by row as it scrolls into view.
struct AppPickerContent
{
    QString caption;
    // "3 selected" while anything is chosen, also what the search hides.
    std::optional<QString> count;
    QString searchPlaceholder;

    friend bool operator==(const AppPickerContent &, const AppPickerContent &) = default;

    static AppPickerContent make(qsizetype selectedCount, const TextLookup &t);

    // Whether the entry's name, or else its identity, contains the search
    // text, ignoring case; the text is taken as typed (blanks are not
    // trimmed). An empty text keeps every entry.
    static bool matches(const InstalledApp &app, const QString &searchText);
    // The entries that match, in catalogue order.
    static QList<InstalledApp> filteredApps(const QList<InstalledApp> &apps, const QString &searchText);
};

} // namespace qm

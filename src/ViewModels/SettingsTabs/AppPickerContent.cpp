/*
 * Builds the picker's caption texts, and filters the installed-app catalogue with a
 * case-insensitive substring match on the name or bundle id.
 */
#include "ViewModels/SettingsTabs/AppPickerContent.h"

namespace qm {

AppPickerContent AppPickerContent::make(qsizetype selectedCount, const TextLookup &t)
{
    AppPickerContent content;
    content.caption = t(QStringLiteral("desktop.quickBlock.selectApps"));
    // count stays empty at zero, so no "0 selected" is shown. With 3 it is "3", a space and the
    // looked-up selected word.
    if (selectedCount > 0)
        content.count = QString::number(selectedCount) + u' ' + t(QStringLiteral("common.selected"));
    content.searchPlaceholder = t(QStringLiteral("common.searchApps"));
    return content;
}

bool AppPickerContent::matches(const InstalledApp &app, const QString &searchText)
{
    return searchText.isEmpty() || app.name.contains(searchText, Qt::CaseInsensitive)
        || app.bundleId.contains(searchText, Qt::CaseInsensitive);
}

QList<InstalledApp> AppPickerContent::filteredApps(const QList<InstalledApp> &apps, const QString &searchText)
{
    // An empty search returns the list as it is, without testing each entry.
    if (searchText.isEmpty())
        return apps;
    QList<InstalledApp> kept;
    for (const InstalledApp &app : apps) {
        if (matches(app, searchText))
            kept << app;
    }
    return kept;
}

} // namespace qm

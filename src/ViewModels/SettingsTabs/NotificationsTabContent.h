#pragma once

#include "Models/NotificationPreferences.h"
#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QList>
#include <QString>

#include <array>
#include <exception>
#include <optional>

namespace qm {

// What the notification preferences tab shows: the six switches once the
// user's preferences have arrived, the placeholder before, and in their place
// the failure with a retry when they could not be loaded (saving over values
// never loaded would store "on" over the user's real choices).
struct NotificationsTabContent
{
    enum class Phase { loading, loaded, failed };
    // The preference a row switches.
    using Preference = bool NotificationPreferences::*;

    struct Row
    {
        QString icon;
        QString title;
        QString subtitle;
        bool isOn = false;
        Tint tint = Tint::accent;
    };

    struct Input
    {
        NotificationPreferences prefs;
        Phase phase = Phase::loading;
        bool isSaving = false;
        // Why the load or the last save failed; none when nothing did.
        std::exception_ptr error;
    };

    QString title;
    QString subtitle;
    bool showsPlaceholder = true;
    // The rows and the Save button exist only once the preferences arrived.
    bool showsRows = false;
    QList<Row> rows;
    QString saveTitle;
    bool saveEnabled = false;
    // The last failure, the banner's words for it and, after a failed load,
    // the retry.
    std::exception_ptr error;
    std::optional<QString> errorText;
    bool showsRetry = false;
    QString retryTitle;

    // The six preferences in the order of their rows.
    static const std::array<Preference, 6> &preferences();

    static NotificationsTabContent make(const Input &input, const TextLookup &t);
};

} // namespace qm

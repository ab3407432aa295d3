#pragma once

#include "Models/QMUser.h"
#include "Services/TextLookup.h"

#include <QString>

#include <exception>
#include <optional>

namespace qm {

// What the account tab shows: who is signed in, the banner of the last
// failure, and the export, sign-out and delete actions with their states.
struct AccountTabContent
{
    struct Input
    {
        std::optional<QMUser> currentUser;
        bool isExporting = false;
        bool isDeleting = false;
        std::exception_ptr error;
        // Where the last export was written, until the next one starts.
        std::optional<QString> exportedTo;
    };

    QString title;
    // The e-mail address, or the invitation to sign in when nobody is.
    QString profileLine;
    // Only for a signed-in user with a display name.
    std::optional<QString> displayName;
    // The last failure, and the banner's words for it; none while absent.
    std::exception_ptr error;
    std::optional<QString> errorText;
    QString exportTitle;
    bool exportEnabled = true;
    // That the export's file was written, and where.
    std::optional<QString> exportNotice;
    QString signOutTitle;
    QString dangerZoneTitle;
    QString deleteTitle;
    bool deleteEnabled = true;
    QString deleteMessage;
    QString confirmTitle;
    QString confirmMessage;
    QString confirmCancelText;
    QString confirmDeleteText;
    // The title of the dialog that asks where the export goes.
    QString exportDialogTitle;

    static AccountTabContent make(const Input &input, const TextLookup &t);
};

} // namespace qm

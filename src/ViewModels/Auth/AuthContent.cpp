/*
 * Turns a sign-in attempt's state into the texts, block and button states the sign-in window
 * shows, and an AuthFailure into the message the user reads.
 */
#include "ViewModels/Auth/AuthContent.h"

#include "Services/APIError.h"
#include "ViewModels/UserErrorText.h"

namespace qm {

QString AuthFailure::text(const TextLookup &t) const
{
    switch (kind) {
    case Kind::generic:
        return t(QString::fromLatin1(trKey("errors.generic")));
    case Kind::denied:
        return t(QString::fromLatin1(trKey("errors.permissionDenied")));
    // A connection failure gets the translated text; any other error falls through to its own
    // user-facing description.
    case Kind::failed:
        // A failed connection in the screen's language; the backend's and
        // the client's other texts as they are.
        if (const std::optional<QString> connection = connectionFailureText(error, t))
            return *connection;
        return userFacingDescription(error);
    }
    // Reached only for a kind value outside the enum's named cases.
    return t(QString::fromLatin1(trKey("errors.generic")));
}

AuthContent AuthContent::make(const Input &input, const TextLookup &text)
{
    AuthContent c;
    c.heroSymbol = QStringLiteral("shield.checkered");
    c.title = text(QString::fromLatin1(trKey("desktop.linkDevice.title")));
    c.subtitle = text(QString::fromLatin1(trKey("desktop.linkDevice.subtitle")));

    // Expired takes precedence over a failure, and a failure over waiting: an attempt that is
    // expired and also holds a failure shows the expired block.
    if (input.isExpired) {
        c.block = Block::expired;
        c.blockSymbol = QStringLiteral("clock.badge.exclamationmark");
        c.message = text(QString::fromLatin1(trKey("desktop.linkDevice.expired")));
    } else if (input.failure) {
        c.block = Block::error;
        c.blockSymbol = QStringLiteral("exclamationmark.triangle");
        c.message = input.failure->text(text);
    } else {
        c.block = Block::waiting;
        c.waitingText = text(QString::fromLatin1(trKey("desktop.linkDevice.preparing")));
        // The code and its hint appear only while a code is held; without one the waiting block
        // shows just the preparing line.
        if (input.hasCode) {
            c.userCode = input.userCode;
            c.userCodeHint = text(QString::fromLatin1(trKey("desktop.linkDevice.checkCode")));
        }
    }
    // Only the expired and failed blocks offer try-again.
    if (c.block != Block::waiting)
        c.tryAgainTitle = text(QString::fromLatin1(trKey("desktop.linkDevice.tryAgain")));

    c.openBrowserTitle = text(QString::fromLatin1(trKey("desktop.linkDevice.openBrowser")));
    c.openBrowserSymbol = QStringLiteral("safari");
    // Needs a held code, no code request in flight and no expiry; a failed poll that still holds
    // its code leaves the button enabled.
    c.openBrowserEnabled = input.hasCode && !input.isRequestingDeviceCode && !input.isExpired;

    c.showAlert = input.showError;
    c.alertTitle = text(QString::fromLatin1(trKey("errors.generic")));
    // The alert's title and message are the same generic error text.
    c.alertMessage = c.alertTitle;
    c.alertButton = text(QString::fromLatin1(trKey("common.ok")));
    return c;
}

} // namespace qm

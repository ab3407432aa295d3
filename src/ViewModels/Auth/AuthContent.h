#pragma once

#include "Services/TextLookup.h"

#include <QString>

#include <exception>
#include <optional>

namespace qm {

// What went wrong with a sign-in attempt, kept as a value: the content turns
// it into the text the user reads.
struct AuthFailure
{
    enum class Kind {
        // The approval could not be carried through.
        generic,
        // The user turned this computer down on the approval page.
        denied,
        // A request failed: what the failure says of itself (a refused
        // poll: the backend's own message; a failed connection: that, in the
        // screen's language).
        failed,
    };
    Kind kind = Kind::generic;
    // failed: the failure as it was thrown.
    std::exception_ptr error = {};

    QString text(const TextLookup &t) const;
};

// What the sign-in window shows for the state of its attempt: the title,
// one of three blocks (waiting, expired, failed), the open-browser button
// and the alert.
struct AuthContent
{
    enum class Block { waiting, expired, error };

    // What the window reads of the attempt.
    struct Input
    {
        bool hasCode = false;
        QString userCode;
        bool isExpired = false;
        bool isRequestingDeviceCode = false;
        std::optional<AuthFailure> failure;
        // The alert of an approval page that cannot be opened.
        bool showError = false;
    };

    QString heroSymbol;
    QString title;
    QString subtitle;

    Block block = Block::waiting;
    // Expired and failed blocks: their symbol, their message (outside text
    // for a failure) and the try-again button.
    QString blockSymbol;
    QString message;
    QString tryAgainTitle;
    // Waiting block: the line under the spinner, and while a code is held
    // that code with the request to compare it with the browser page's.
    QString waitingText;
    std::optional<QString> userCode;
    QString userCodeHint;

    QString openBrowserTitle;
    QString openBrowserSymbol;
    bool openBrowserEnabled = false;

    bool showAlert = false;
    QString alertTitle;
    QString alertMessage;
    QString alertButton;

    static AuthContent make(const Input &input, const TextLookup &text);
};

} // namespace qm

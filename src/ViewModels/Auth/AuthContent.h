#pragma once

#include "Services/TextLookup.h"

#include <QString>

#include <functional>
#include <optional>

namespace qm {

class AuthModel;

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
        std::optional<QString> deviceAuthErrorMessage;
        bool showError = false;
        std::optional<QString> errorMessage;

        static Input of(const AuthModel &model);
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

    // Looks a text key up; the application's language unless told otherwise.
    static QString translated(const QString &key);

    static AuthContent make(const Input &input, const TextLookup &text = translated);
};

} // namespace qm

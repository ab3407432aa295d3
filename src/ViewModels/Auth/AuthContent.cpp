#include "ViewModels/Auth/AuthContent.h"

#include "Services/LocalizationManager.h"
#include "ViewModels/Auth/AuthModel.h"

namespace qm {

AuthContent::Input AuthContent::Input::of(const AuthModel &model)
{
    Input input;
    input.hasCode = model.deviceCode().has_value();
    if (model.deviceCode())
        input.userCode = model.deviceCode()->userCode;
    input.isExpired = model.isExpired();
    input.isRequestingDeviceCode = model.isRequestingDeviceCode();
    input.deviceAuthErrorMessage = model.deviceAuthErrorMessage();
    input.showError = model.showError();
    input.errorMessage = model.errorMessage();
    return input;
}

QString AuthContent::translated(const QString &key)
{
    return L.t(key);
}

AuthContent AuthContent::make(const Input &input, const TextLookup &text)
{
    AuthContent c;
    c.heroSymbol = QStringLiteral("shield.checkered");
    c.title = text(QString::fromLatin1(trKey("desktop.linkDevice.title")));
    c.subtitle = text(QString::fromLatin1(trKey("desktop.linkDevice.subtitle")));

    if (input.isExpired) {
        c.block = Block::expired;
        c.blockSymbol = QStringLiteral("clock.badge.exclamationmark");
        c.message = text(QString::fromLatin1(trKey("desktop.linkDevice.expired")));
    } else if (input.deviceAuthErrorMessage) {
        c.block = Block::error;
        c.blockSymbol = QStringLiteral("exclamationmark.triangle");
        c.message = *input.deviceAuthErrorMessage;
    } else {
        c.block = Block::waiting;
        c.waitingText = text(QString::fromLatin1(trKey("desktop.linkDevice.preparing")));
        if (input.hasCode) {
            c.userCode = input.userCode;
            c.userCodeHint = text(QString::fromLatin1(trKey("desktop.linkDevice.checkCode")));
        }
    }
    if (c.block != Block::waiting)
        c.tryAgainTitle = text(QString::fromLatin1(trKey("desktop.linkDevice.tryAgain")));

    c.openBrowserTitle = text(QString::fromLatin1(trKey("desktop.linkDevice.openBrowser")));
    c.openBrowserSymbol = QStringLiteral("safari");
    c.openBrowserEnabled = input.hasCode && !input.isRequestingDeviceCode && !input.isExpired;

    c.showAlert = input.showError;
    c.alertTitle = text(QString::fromLatin1(trKey("errors.generic")));
    c.alertMessage = input.errorMessage.value_or(text(QString::fromLatin1(trKey("errors.generic"))));
    c.alertButton = text(QString::fromLatin1(trKey("common.ok")));
    return c;
}

} // namespace qm

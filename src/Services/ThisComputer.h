#pragma once

#include "Models/QMDevice.h"

#include <QCoroTask>
#include <QString>

namespace qm {

class APIService;

// This computer as one of the account's devices: the name it registers
// under and the registration itself (POST /devices with the platform the
// backend knows this application by). Used by the start-up load and by the
// sign-in's replay of the onboarding choices.
class ThisComputer
{
public:
    // The machine's pretty host name (systemd-hostnamed) when set, else its
    // host name, else "Linux". Never throws.
    static QCoro::Task<QString> name();

    // Registers a device of this application's platform under `name`.
    // Throws what the backend client throws.
    static QCoro::Task<QMDevice> registerDevice(APIService &api, QString name);

    static constexpr const char *kFallbackName = "Linux";
};

} // namespace qm

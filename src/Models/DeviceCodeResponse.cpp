/*
 * Converts the backend's answer to a device-code sign-in request to and from JSON. Every key
 * except verificationUrlComplete is required. expiresIn and interval are read as qint64 seconds,
 * and nothing here keeps them positive, so a caller that waits or counts down with them must guard
 * against zero.
 */
#include "Models/DeviceCodeResponse.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

DeviceCodeResponse DeviceCodeResponse::decode(const JsonReader &r)
{
    return DeviceCodeResponse{
        .deviceCode = r.required<QString>("deviceCode"_L1),
        .userCode = r.required<QString>("userCode"_L1),
        .verificationUrl = r.required<QString>("verificationUrl"_L1),
        .verificationUrlComplete = r.optional<QString>("verificationUrlComplete"_L1),
        .expiresIn = r.required<qint64>("expiresIn"_L1),
        .interval = r.required<qint64>("interval"_L1),
    };
}

void DeviceCodeResponse::encode(JsonWriter &w) const
{
    w.required("deviceCode"_L1, deviceCode);
    w.required("userCode"_L1, userCode);
    w.required("verificationUrl"_L1, verificationUrl);
    w.optional("verificationUrlComplete"_L1, verificationUrlComplete);
    w.required("expiresIn"_L1, expiresIn);
    w.required("interval"_L1, interval);
}

} // namespace qm

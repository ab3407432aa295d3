#pragma once

#include "Models/DeviceCodeResponse.h"

#include <QUrl>

#include <optional>

namespace qm {

// Where the browser goes to approve a device code. The addresses come from
// the backend, so only an https address with a host is ever handed to the
// desktop: never a local file, a plain-text page or a bare path.
class VerificationAddress
{
public:
    // The complete address when it is usable; otherwise the verification
    // page with "user_code" added after its own query items; nothing when
    // neither is usable.
    static std::optional<QUrl> choose(const DeviceCodeResponse &code);

    // An absolute https address with a host.
    static bool isOpenable(const QUrl &url);
};

} // namespace qm

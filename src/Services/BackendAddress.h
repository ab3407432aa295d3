#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <optional>

namespace qm {

class Defaults;

// The backend's base address, chosen from configuration: the environment
// variable, then the stored key, then the build setting. Only an HTTPS address
// with a host whose text ends in "/v1" is taken.
class BackendAddress
{
public:
    // The three sources in the order they are tried; none where one is unset.
    using Candidates = std::array<std::optional<QString>, 3>;

    // Reads all three sources now.
    static Candidates readSources(const Defaults &defaults);
    // The first acceptable candidate, without its surrounding white space and
    // slashes. A non-HTTPS candidate is logged and passed over.
    static std::optional<QUrl> choose(const Candidates &candidates);
    // choose(), or stop the program: running against no backend, or an
    // unprotected one, is not an option.
    static QUrl chooseOrStop(const Candidates &candidates);

    static constexpr const char *kEnvironmentVariable = "QUILLMOOR_API_BASE_URL";
    static constexpr const char *kMissingMessage
        = "[Quillmoor] No valid API base URL found. Set the environment variable QUILLMOOR_API_BASE_URL, the "
          "setting qm_api_base_url in ~/.config/quillmoor/quillmoor.ini, or the build option "
          "-DQUILLMOOR_API_BASE_URL. URL must use HTTPS and end with /v1.";
};

} // namespace qm

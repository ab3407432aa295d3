#pragma once

// The development backend run in this process, listening on 127.0.0.1 from
// the moment it is made: declared before the client that reaches it, it is
// ready when that client is made.

#include "Platform/AppEvents.h"
#include "Services/APIService.h"
#include "Services/KeychainService.h"

#include "DevBackend.h"

#include <QDir>
#include <QSet>
#include <QSslCertificate>

namespace qm::bench {

struct ListeningBackend : dev::DevBackend
{
    ListeningBackend() { listen(); }

    // What a client needs to reach it: its address, its pins and the
    // development root as a trust anchor, with its tokens kept in `tokens`.
    APIService::Options clientOptions(KeychainService &tokens) const
    {
        APIService::Options o;
        o.addressSources = [url = baseUrl()] { return BackendAddress::Candidates{url, std::nullopt, std::nullopt}; };
        o.tokenStore = &tokens;
        o.events = &AppEvents::shared();
        const QStringList pinned = pins();
        o.pins = QSet<QString>(pinned.begin(), pinned.end());
        o.extraCaCertificates
            = QSslCertificate::fromPath(QDir(dev::DevBackend::pkiDir()).filePath(QStringLiteral("root.pem")));
        return o;
    }

    // Signs `client` in as the demo user.
    void signInSampleUser(APIService &client)
    {
        const Tokens tokens = signIn(dev::DevBackend::sampleUser());
        client.setTokens(tokens.accessToken, tokens.refreshToken);
    }
};

} // namespace qm::bench

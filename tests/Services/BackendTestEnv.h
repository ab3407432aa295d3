#pragma once

// A development backend on 127.0.0.1 and a client pointed at it, with a token
// store in a temporary data home.

#include "Platform/AppEvents.h"
#include "Services/APIService.h"
#include "Services/KeychainService.h"

#include "DevBackend.h"
#include "support/RunTask.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QSslCertificate>

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

class BackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // What the client sent is looked at afterwards.
        backend.recordRequests();
        ASSERT_TRUE(backend.listen());
    }

    // The development root as the extra trust anchor, the backend's pins.
    static QList<QSslCertificate> developmentRoot()
    {
        return QSslCertificate::fromPath(QDir(dev::DevBackend::pkiDir()).filePath(QStringLiteral("root.pem")));
    }
    APIService::Options options(const dev::DevBackend &server)
    {
        APIService::Options o;
        o.addressSources = [url = server.baseUrl()] {
            return BackendAddress::Candidates{url, std::nullopt, std::nullopt};
        };
        o.tokenStore = &store;
        o.events = &AppEvents::shared();
        const QStringList pins = server.pins();
        o.pins = QSet<QString>(pins.begin(), pins.end());
        o.extraCaCertificates = developmentRoot();
        return o;
    }
    APIService::Options options() { return options(backend); }

    // A signed-in client.
    std::unique_ptr<APIService> signedInClient(APIService::Options o)
    {
        auto client = std::make_unique<APIService>(std::move(o));
        tokens = backend.signIn(dev::DevBackend::sampleUser());
        client->setTokens(tokens.accessToken, tokens.refreshToken);
        return client;
    }
    std::unique_ptr<APIService> signedInClient() { return signedInClient(options()); }

    TempEnv env;
    KeychainService store{env.paths()};
    dev::DevBackend backend;
    dev::DevBackend::Tokens tokens;
};

} // namespace qm::test

#pragma once

// Two accounts on the development backend linked by a sharing code: a
// parent who controls and a kid who is controlled. The store under test
// (AppStateTest's) is the kid's, so the kid's side can show what the
// parent set; the parent has a client of their own. A catalogue of desktop
// entries in the test's folder stands for this computer's applications.

#include "AppState/AppStateFixture.h"

#include "Models/LinkCodeResponse.h"
#include "Models/SharingCode.h"
#include "Services/ApplicationCatalogue.h"
#include "support/FolderFixture.h"
#include "support/RunTask.h"
#include "support/TempEnv.h"

#include <QJsonObject>

namespace qm::test {

class GuardianPair : public AppStateTest
{
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        const dev::DevBackend::Tokens kidTokens = backend.signIn(account("kid", "Kim"));
        api->setTokens(kidTokens.accessToken, kidTokens.refreshToken);

        APIService::Options o = options();
        o.tokenStore = &parentTokens;
        parentApi = std::make_unique<APIService>(std::move(o));
        const dev::DevBackend::Tokens tokens = backend.signIn(account("parent", "Pat"));
        parentApi->setTokens(tokens.accessToken, tokens.refreshToken);

        const SharingCode code = run(api->generateSharingCode());
        const LinkCodeResponse linked = run(parentApi->linkWithCode(code.code));
        connectionId = linked.connection.id;
        ASSERT_FALSE(connectionId.isEmpty());

        entry("org.mozilla.firefox", "Firefox");
        entry("code", "Visual Studio Code");
        entry("org.gnome.Nautilus", "Files");
        // What the tests look at is what the sheets send, not the linking.
        backend.clearRequests();
    }

    static QJsonObject account(const char *id, const char *name)
    {
        const QString user = QString::fromLatin1(id);
        return QJsonObject{{QStringLiteral("id"), user},
                           {QStringLiteral("email"), user + QStringLiteral("@example.com")},
                           {QStringLiteral("displayName"), QString::fromLatin1(name)},
                           {QStringLiteral("emailVerified"), true}};
    }

    void entry(const char *id, const char *name)
    {
        apps.write(QString::fromLatin1(id) + QStringLiteral(".desktop"),
                   QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=true\n");
    }

    // The requests for one method and path pattern ("{id}" is the
    // connection), in the order sent.
    QList<dev::DevRequest> sent(const QByteArray &method, const QString &pattern) const
    {
        const QString path = QString(pattern).replace(QStringLiteral("{id}"), connectionId);
        QList<dev::DevRequest> found;
        for (const dev::DevRequest &request : backend.requests()) {
            if (request.method == method && request.path == path)
                found << request;
        }
        return found;
    }

    TempEnv parentEnv;
    KeychainService parentTokens{parentEnv.paths()};
    std::unique_ptr<APIService> parentApi;
    QString connectionId;
    FolderFixture apps;
    ApplicationCatalogue installed{
        {apps.root()}, QStringLiteral("C"), workspace, [] { return QMap<QString, qint64>(); }};
};

} // namespace qm::test

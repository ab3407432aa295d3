#pragma once

// Two people on one development backend, each with their own client, token
// store and store: the controller ("parent") and the person they are to
// control ("kid"). The guardian screens are driven from one side and checked
// from the other.

#include "Models/Json.h"
#include "Services/BackendTestEnv.h"
#include "support/Eventually.h"
#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include <QJsonObject>

#include <memory>

namespace qm::test {

class TwoUserTest : public BackendTest
{
public:
    struct Person
    {
        explicit Person(const StoreFixture::Backend &backend)
            : store(backend)
        {
        }
        APIService &api() { return store.api; }
        AppState &state() { return store.state; }

        StoreFixture store;
        QString id;
        QString name;
    };

protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        parent = person(QStringLiteral("parent-1"), QStringLiteral("pat@example.com"), QStringLiteral("Pat"));
        kid = person(QStringLiteral("kid-1"), QStringLiteral("kim@example.com"), QStringLiteral("Kim"));
    }

    // A signed-in person with their own token store.
    std::unique_ptr<Person> person(const QString &id, const QString &email, const QString &name)
    {
        auto someone = std::make_unique<Person>([this](KeychainService &tokenStore) {
            APIService::Options o = options();
            o.tokenStore = &tokenStore;
            return o;
        });
        const dev::DevBackend::Tokens issued = backend.signIn(QJsonObject{
            {QStringLiteral("id"), id}, {QStringLiteral("email"), email}, {QStringLiteral("displayName"), name}});
        someone->api().setTokens(issued.accessToken, issued.refreshToken);
        someone->id = id;
        someone->name = name;
        return someone;
    }

    // `controlled` hands a fresh code to `controller`, who links with it:
    // the new connection's id.
    static QString link(Person &controller, Person &controlled)
    {
        const SharingCode code = run(controlled.api().generateSharingCode());
        const LinkCodeResponse linked = run(controller.api().linkWithCode(code.code));
        return linked.connection.id;
    }

    std::unique_ptr<Person> parent;
    std::unique_ptr<Person> kid;
};

} // namespace qm::test

/*
 * Fixture for the tasks tab's tests: SetUp signs in a client, records the demo user's id as me,
 * and then signs the backend in as a second user, user-2. addTask writes tasks straight into the
 * backend's state, and loadedModel builds a TasksTabModel over the client and waits up to 20
 * seconds for its first load to end. taskLoads, titles and statusOf read back request counts and
 * task lists.
 */
#pragma once

// The tasks screens' models against the development backend, signed in as
// its demo user ("user-1"), with tasks put straight into the backend.

#include "Models/Json.h"
#include "Models/Vocabulary.h"
#include "Services/BackendTestEnv.h"
#include "ViewModels/SettingsTabs/TasksTabModel.h"

#include "support/Eventually.h"

#include <QJsonArray>

#include <memory>

namespace qm::test {

class TasksTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        api = signedInClient();
        me = dev::DevBackend::sampleUser().value(QStringLiteral("id")).toString();
        backend.signIn(QJsonObject{{QStringLiteral("id"), QStringLiteral("user-2")},
                                   {QStringLiteral("email"), QStringLiteral("grace@example.com")}});
    }

    // A task in the backend, given by `assigner` to `assignee`.
    QMTask &addTask(const QString &title, const QString &assigner, const QString &assignee, qint64 reward = 30,
                    QLatin1StringView status = vocab::kTaskStatusPending)
    {
        CreateTaskBody body;
        body.title = title;
        body.rewardMinutes = reward;
        body.repeatType = vocab::kRepeatOnce;
        // The status is set on the stored task after creation, so a test can start from any status
        // without going through the API.
        QMTask &task = backend.state().addTask(body, assigner, assignee);
        task.status = status;
        return task;
    }

    std::unique_ptr<TasksTabModel> loadedModel()
    {
        auto model = std::make_unique<TasksTabModel>(TasksTabModel::Deps{*api, TextLookup::keys()});
        // A failed wait is recorded but the model is still returned, so the test carries on with
        // whatever has loaded.
        const bool loaded = QTest::qWaitFor([&] { return !model->isLoading(); }, 20000);
        EXPECT_TRUE(loaded);
        return model;
    }

    int taskLoads() const { return backend.requestCount("GET", QStringLiteral("/tasks")); }

    static QStringList titles(const QList<QMTask> &tasks)
    {
        QStringList t;
        for (const QMTask &task : tasks)
            t.append(task.title);
        return t;
    }
    static QString statusOf(const QList<QMTask> &tasks, const QString &id)
    {
        for (const QMTask &task : tasks) {
            if (task.id == id)
                return task.status;
        }
        // An unknown id gives an empty status.
        return {};
    }

    std::unique_ptr<APIService> api;
    QString me;
};

} // namespace qm::test

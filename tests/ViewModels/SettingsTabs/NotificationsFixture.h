#pragma once

// The notification preferences screens against the development backend,
// signed in as its demo user.

#include "Services/BackendTestEnv.h"

#include <QJsonObject>
#include <QList>

#include <memory>

namespace qm::test {

class NotificationsTest : public BackendTest
{
protected:
    // Where the preferences are loaded from and saved to.
    static inline const QString kPath = QStringLiteral("/notifications/preferences");

    void SetUp() override
    {
        BackendTest::SetUp();
        api = signedInClient();
    }

    // The six preferences as the backend writes them, given in the order
    // the tab shows them: block alerts, streak reminders, tasks, daily
    // summary, authority requests, limit warnings.
    static QJsonObject preferences(const QList<bool> &six)
    {
        const char *const keys[] = {"blockAlerts",  "streakReminders",   "taskNotifications",
                                    "dailySummary", "authorityRequests", "limitWarnings"};
        QJsonObject object;
        for (int i = 0; i < 6; ++i)
            object.insert(QLatin1String(keys[i]), six.value(i));
        return object;
    }

    // The next load ("GET") or save ("PUT") is answered with these six, held
    // back until the test releases it.
    void answerHeldBack(const QByteArray &method, const QList<bool> &six)
    {
        backend.script(method, kPath, dev::DevReply::json(preferences(six)).heldBack());
    }

    // The next load or save fails with this status and message.
    void failNext(const QByteArray &method, int status, const QString &message)
    {
        backend.script(method, kPath, dev::DevReply::error(status, message));
    }

    std::unique_ptr<APIService> api;
};

} // namespace qm::test

/*
 * Runs the shared record checks over the sharing-code and connection records. It then checks that
 * a missing, null or empty flexibility mode is read through the vocabulary default as flexible.
 */
#include "Fixtures.h"
#include "RecordTable.h"

#include "Models/ControlledUserSummary.h"
#include "Models/LinkCodeResponse.h"
#include "Models/SharingCode.h"
#include "Models/SharingConnection.h"
#include "Models/Vocabulary.h"

using namespace qm;
using namespace qm::test;
namespace fx = qm::test::fixtures;

namespace {

// In a link-code response, connection and its core fields are required. In a controlled-user
// summary, guardianRules may be absent, but every rule in it needs controllerUserId and enabled.
QM_RECORD_TABLE(Sharing,
                {"SharingCode",
                 recoderFor<SharingCode>(),
                 fx::kSharingCode,
                 {"code", "userId", "isActive"},
                 {"createdAt", "expiresAt"}},
                {"SharingConnection",
                 recoderFor<SharingConnection>(),
                 fx::kSharingConnection,
                 {"id", "controllerUserId", "controlledUserId", "role", "dailyLimitMinutes", "isActive"},
                 {"controllerName", "controlledName", "flexibilityMode", "customBlockMessage", "blockIllustrationKey",
                  "createdAt"}},
                {"LinkCodeResponse",
                 recoderFor<LinkCodeResponse>(),
                 fx::kLinkCodeResponse,
                 {"connection", "connection.id", "connection.controllerUserId", "connection.controlledUserId",
                  "connection.role", "connection.dailyLimitMinutes", "connection.isActive"},
                 {"connection.flexibilityMode"}},
                {"ControlledUserSummary",
                 recoderFor<ControlledUserSummary>(),
                 fx::kControlledUserSummary,
                 {"id", "userId", "screenTimeToday", "dailyLimit", "earnedMinutes", "pendingTasks", "completedTasks",
                  "streak", "isOnline", "guardianRules[0].controllerUserId", "guardianRules[0].enabled"},
                 {"displayName", "lastActiveAt", "flexibilityMode", "customBlockMessage", "blockIllustrationKey",
                  "guardianRules", "guardianRules[0].customApps"}});

TEST(SharingRecords, AnEmptyFlexibilityModeReadsAsFlexible)
{
    const struct
    {
        const char *json;
        const char *mode;
    } cases[] = {
        {R"({"flexibilityMode":"permanent"})", "permanent"},
        {R"({"flexibilityMode":null})", "flexible"},
        {R"({})", "flexible"},
        {R"({"flexibilityMode":""})", "flexible"},
        {R"({"flexibilityMode":"strict"})", "strict"},
    };
    // The fixture's mode is removed first, so the empty-object case really tests a missing key.
    for (const auto &c : cases) {
        QJsonObject connection = jsonObject(fx::kSharingConnection);
        connection.remove(QStringLiteral("flexibilityMode"));
        const QJsonObject change = jsonObject(c.json);
        // Copies the case's keys over the connection, a null value included.
        for (auto it = change.constBegin(); it != change.constEnd(); ++it)
            connection.insert(it.key(), it.value());
        const auto decoded = decodeJson<SharingConnection>(connection);
        // Unset and empty modes both give flexible, while any other text, such as strict, passes
        // through as it is.
        EXPECT_EQ(vocab::flexibilityModeOrDefault(decoded.flexibilityMode), QLatin1StringView(c.mode)) << c.json;
    }
}

} // namespace

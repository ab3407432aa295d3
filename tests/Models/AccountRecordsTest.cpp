/*
 * Checks the account-side records with a table and two edge-case tests. Each table entry holds a
 * record type's name, its recoder, its full fixture and two lists of key paths. Paths such as
 * user.email or devices[0].isActive reach into nested objects and arrays of the fixture.
 */
#include "Fixtures.h"
#include "RecordTable.h"

#include "Models/AppConfig.h"
#include "Models/DeviceCodePollResponse.h"
#include "Models/DeviceCodeResponse.h"
#include "Models/QMDevice.h"
#include "Models/QMUser.h"
#include "Models/UserDataExport.h"

#include <QJsonArray>

using namespace qm;
using namespace qm::test;
namespace fx = qm::test::fixtures;

namespace {

// DeviceCodePollResponse and UserDataExport embed kUser and other fixtures, so their dotted and
// indexed paths check nested records through the outer recoder.
QM_RECORD_TABLE(Account, {"QMUser", recoderFor<QMUser>(), fx::kUser, {"id", "email"}, {"displayName", "emailVerified"}},
                {"QMDevice",
                 recoderFor<QMDevice>(),
                 fx::kDevice,
                 {"id", "deviceName", "platform", "isActive"},
                 {"userId", "osVersion", "appVersion", "lastHeartbeatAt", "createdAt", "updatedAt"}},
                {"AppConfig",
                 recoderFor<AppConfig>(),
                 fx::kAppConfig,
                 {"maintenanceMode"},
                 {"maintenanceMessage", "minVersion", "forceUpdateMessage", "forceUpdateUrl"}},
                {"DeviceCodeResponse",
                 recoderFor<DeviceCodeResponse>(),
                 fx::kDeviceCodeResponse,
                 {"deviceCode", "userCode", "verificationUrl", "expiresIn", "interval"},
                 {"verificationUrlComplete"}},
                {"DeviceCodePollResponse",
                 recoderFor<DeviceCodePollResponse>(),
                 fx::kDeviceCodePollResponse,
                 {"status", "user.id", "user.email"},
                 {"accessToken", "refreshToken", "user", "user.displayName"}},
                {"UserDataExport",
                 recoderFor<UserDataExport>(),
                 fx::kUserDataExport,
                 {"user", "devices", "blockRules", "schedules", "tasks", "user.email", "devices[0].isActive",
                  "blockRules[0].excludedDomains", "schedules[0].ruleIds", "tasks[0].status"},
                 {"devices[0].lastHeartbeatAt", "tasks[0].dueDate"}});

TEST(AccountRecords, DeviceCodeIntervalZeroDecodesAndTheSnakeCaseKeyDoesNot)
{
    QJsonObject answer = jsonObject(fx::kDeviceCodeResponse);
    // Zero is a real interval, and it must come back as 0 rather than be treated as absent.
    answer.insert(QStringLiteral("interval"), 0);
    EXPECT_EQ(decodeJson<DeviceCodeResponse>(answer).interval, 0);

    // take removes deviceCode, so the value is now only under the snake_case name and the
    // camelCase key the decoder needs is missing.
    answer.insert(QStringLiteral("device_code"), answer.take(QStringLiteral("deviceCode")));
    EXPECT_THROW(decodeJson<DeviceCodeResponse>(answer), DecodingError);
}

TEST(AccountRecords, ExportWithEmptyListsWritesEveryList)
{
    // Only user is given, so the four lists keep their empty defaults.
    const UserDataExport empty{.user = decodeJson<QMUser>(jsonObject(fx::kUser))};
    const QJsonObject encoded = encodeJson(empty, DateCoding::Reference).toObject();
    for (const char *key : {"devices", "blockRules", "schedules", "tasks"})
        EXPECT_EQ(encoded.value(QLatin1StringView(key)), QJsonArray()) << key;
    // Five keys means user plus the four lists, with nothing else written for an export.
    EXPECT_EQ(encoded.size(), 5);
}

} // namespace

/*
 * Runs the shared record checks over the guardian records, then tests what those checks cannot
 * express. Activity metadata must hold text values only. One bad event fails a whole list, with an
 * error path that names both the index and the key. Encoded request bodies carry only the fields
 * that are set, plus whatever the create body always writes.
 */
#include "Fixtures.h"
#include "RecordTable.h"

#include "Models/CreateGuardianRuleBody.h"
#include "Models/GuardianActivityEvent.h"
#include "Models/GuardianBlockRule.h"
#include "Models/GuardianConnectionSettings.h"
#include "Models/IllustrationOption.h"
#include "Models/UpdateGuardianRuleBody.h"

#include <QJsonArray>

using namespace qm;
using namespace qm::test;
namespace fx = qm::test::fixtures;

namespace {

// A path may reach inside an optional parent. Here customApps is optional, but an app's name under
// it is required, so removing that name still fails at its full path. Settings and the update body
// list no required paths, so every key they have may be dropped.
QM_RECORD_TABLE(
    Guardian,
    {"GuardianBlockRule",
     recoderFor<GuardianBlockRule>(),
     fx::kGuardianBlockRule,
     {"id", "connectionId", "controllerUserId", "controlledUserId", "enabled", R"(customApps["macos"][0].name)"},
     {"category", "customName", "customDomains", "customApps", "createdAt", "updatedAt"}},
    {"GuardianConnectionSettings",
     recoderFor<GuardianConnectionSettings>(),
     fx::kGuardianConnectionSettings,
     {},
     {"flexibilityMode", "customBlockMessage", "blockIllustrationKey"}},
    {"GuardianActivityEvent",
     recoderFor<GuardianActivityEvent>(),
     fx::kGuardianActivityEvent,
     {"id", "connectionId", "actorUserId", "eventType", "message"},
     {"metadata", "createdAt"}},
    {"IllustrationOption", recoderFor<IllustrationOption>(), fx::kIllustrationOption, {"key", "name", "category"}, {}},
    {"CreateGuardianRuleBody",
     recoderFor<CreateGuardianRuleBody>(),
     fx::kCreateGuardianRuleBody,
     {"enabled", "customDomains", "customApps"},
     {"category", "customName"}},
    {"UpdateGuardianRuleBody",
     recoderFor<UpdateGuardianRuleBody>(),
     fx::kUpdateGuardianRuleBody,
     {},
     {"enabled", "customDomains", "customApps", "customName"}});

TEST(GuardianRecords, EventMetadataHoldsTextOnly)
{
    // Numbers, objects and arrays each fail. The error path quotes the map key in brackets, not
    // after a dot.
    for (const char *metadata : {R"({"app":1})", R"({"app":{"name":"x"}})", R"({"app":["x"]})"}) {
        QJsonObject event = jsonObject(fx::kGuardianActivityEvent);
        event.insert(QStringLiteral("metadata"), jsonObject(metadata));
        try {
            decodeJson<GuardianActivityEvent>(event);
            // Reached only if decoding did not throw, which turns a silent success into a test
            // failure.
            ADD_FAILURE() << "decoded " << metadata;
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), QStringLiteral(R"(metadata["app"])"));
        }
    }
}

TEST(GuardianRecords, OneBadEventFailsTheWholeList)
{
    QJsonObject bad = jsonObject(fx::kGuardianActivityEvent);
    // The id is replaced by text, so the second element of the list is the one that fails.
    bad.insert(QStringLiteral("id"), QStringLiteral("43"));
    const QJsonArray events{jsonObject(fx::kGuardianActivityEvent), bad};
    try {
        decodeJson<QList<GuardianActivityEvent>>(events);
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError &error) {
        // The error path is prefixed with the element's index, which shows that the list decoder
        // reports where a failure happened rather than skipping the bad element.
        EXPECT_EQ(error.path(), QStringLiteral("[1].id"));
    }
}

TEST(GuardianRecords, BodiesCarryExactlyWhatIsSet)
{
    // An update with only enabled set encodes to just that key, with false kept rather than
    // dropped.
    EXPECT_EQ(encodeJson(UpdateGuardianRuleBody{.enabled = false}).toObject(), jsonObject(R"({"enabled":false})"));
    EXPECT_EQ(encodeJson(GuardianConnectionSettings{.flexibilityMode = QStringLiteral("permanent")}).toObject(),
              jsonObject(R"({"flexibilityMode":"permanent"})"));

    // Neither customDomains nor customApps is set here, yet both are written as an empty list and
    // an empty map.
    const CreateGuardianRuleBody custom{
        .category = QStringLiteral("custom"), .customName = QStringLiteral("Games"), .enabled = true};
    EXPECT_EQ(encodeJson(custom).toObject(),
              jsonObject(R"({"category":"custom","customName":"Games","enabled":true,"customDomains":[],
                             "customApps":{}})"));
}

} // namespace

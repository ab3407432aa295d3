/*
 * Checks date handling in four records whose date keys differ. Each case starts from a fixture,
 * switches all of the record's dates to the date coding under test, and puts the case's value at
 * one date key. It then decodes with that coding and encodes back to the backend's text. The
 * result must match the expected text, or decoding must fail at that key.
 */
#include "Fixtures.h"
#include "RecordTable.h"

#include "Models/GuardianBlockRule.h"
#include "Models/QMDevice.h"
#include "Models/QMTask.h"
#include "Models/SharingCode.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace qm;
using namespace qm::test;
namespace fx = qm::test::fixtures;

namespace {

// Dates in records, optional ones included: the backend's text is read with
// or without fractions and with an offset, and written in UTC without
// fractions; anything else fails the record at the date's key. The stored
// coding reads only numbers of seconds since 2001.
struct DateCase
{
    const char *record;
    DateCoding coding;
    QJsonValue value;
    const char *written; // nullptr: the record fails
};

// Sets *key before anything is decoded, so the caller's catch block can compare the error path
// even when decoding throws. A record name that is not listed throws invalid_argument, which is
// not a DecodingError.
QJsonValue recodeWithDate(const DateCase &c, const char **key)
{
    const struct
    {
        const char *record;
        const char *key;
        const std::string &json;
        Recoder recode;
    } records[] = {
        {"QMDevice", "lastHeartbeatAt", fx::kDevice, recoderFor<QMDevice>()},
        {"QMTask", "dueDate", fx::kTask, recoderFor<QMTask>()},
        {"GuardianBlockRule", "createdAt", fx::kGuardianBlockRule, recoderFor<GuardianBlockRule>()},
        {"SharingCode", "expiresAt", fx::kSharingCode, recoderFor<SharingCode>()},
    };
    for (const auto &r : records) {
        if (std::string_view(r.record) != c.record)
            continue;
        *key = r.key;
        // The record's other dates first take the coding under test.
        QJsonObject object = r.recode(jsonObject(r.json), DateCoding::Backend, c.coding).toObject();
        // The case's value is placed only after the conversion, so it is read in the coding under
        // test without being converted first.
        object.insert(QLatin1StringView(r.key), c.value);
        return r.recode(object, c.coding, DateCoding::Backend).toObject().value(QLatin1StringView(r.key));
    }
    throw std::invalid_argument("no such record");
}

TEST(RecordDates, ReadAndWrittenByTheCodingInUse)
{
    // Fractions are dropped, and an offset is moved to UTC, so 12:30 at +02:30 gives 10:00Z. Text
    // lacking a time or zone fails, as does text using a space for T, and so does a number under
    // the backend coding. Under the stored coding it is the other way round: numbers are read,
    // with their fraction dropped, and text fails.
    const DateCase cases[] = {
        {"QMDevice", DateCoding::Backend, QStringLiteral("2024-05-01T10:00:00Z"), "2024-05-01T10:00:00Z"},
        {"QMDevice", DateCoding::Backend, QStringLiteral("2024-05-01T10:00:00.123Z"), "2024-05-01T10:00:00Z"},
        {"QMDevice", DateCoding::Backend, QStringLiteral("2024-05-01T12:30:00+02:30"), "2024-05-01T10:00:00Z"},
        {"QMDevice", DateCoding::Backend, QStringLiteral("2024-05-01"), nullptr},
        {"QMTask", DateCoding::Backend, QStringLiteral("2024-05-01"), nullptr},
        {"QMTask", DateCoding::Backend, QStringLiteral("2024-05-01T10:00:00"), nullptr},
        {"QMTask", DateCoding::Backend, QStringLiteral("2024-05-01 10:00:00Z"), nullptr},
        {"GuardianBlockRule", DateCoding::Backend, QStringLiteral("2024-05-01T10:00:00.123Z"), "2024-05-01T10:00:00Z"},
        {"GuardianBlockRule", DateCoding::Backend, QStringLiteral(""), nullptr},
        {"GuardianBlockRule", DateCoding::Backend, 736250400, nullptr},
        {"SharingCode", DateCoding::Backend, QStringLiteral("tomorrow"), nullptr},
        {"SharingCode", DateCoding::Reference, 736250400, "2024-05-01T10:00:00Z"},
        {"SharingCode", DateCoding::Reference, 736250400.5, "2024-05-01T10:00:00Z"},
        {"SharingCode", DateCoding::Reference, QStringLiteral("2024-05-01T10:00:00Z"), nullptr},
    };
    for (const DateCase &c : cases) {
        // The value is wrapped in an array because QJsonDocument serialises only objects and
        // arrays.
        const std::string label
            = std::string(c.record) + " " + QJsonDocument(QJsonArray{c.value}).toJson().toStdString();
        const char *key = nullptr;
        try {
            const QJsonValue written = recodeWithDate(c, &key);
            // A success is accepted only for rows that give a written value.
            EXPECT_NE(c.written, nullptr) << label << " decoded";
            if (c.written) {
                EXPECT_EQ(written, QJsonValue(QLatin1StringView(c.written))) << label;
            }
        } catch (const DecodingError &error) {
            EXPECT_EQ(c.written, nullptr) << label << ": " << error.what();
            // The error path must be just the date's key, which recodeWithDate set before
            // decoding.
            EXPECT_EQ(error.path().toStdString(), key) << label;
        }
    }
}

} // namespace

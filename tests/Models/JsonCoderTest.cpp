/*
 * Tests the JSON reader and writer through a small nested record. Each failure must name the exact
 * path to the bad value. Missing or null optionals must be dropped on encode, and 64-bit integers
 * must survive exactly. Raw bytes must parse as strict UTF-8 JSON, with integers outside the
 * qint64 range refused.
 */
#include "Models/Json.h"
#include "Models/QMUser.h"

#include <QJsonDocument>

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qm;

namespace {

// If the text fails to parse, QJsonDocument gives a null document, so this returns an empty object
// rather than throwing.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Nests a list of users and a map of integer lists, so that error paths pass through list indexes,
// map keys and a sub-record's own keys.
struct Holder
{
    QList<QMUser> users;
    QMap<QString, QList<qint64>> counts;
    std::optional<double> ratio;

    // The braced order has to match the order in which the fields are declared.
    static Holder decode(const JsonReader &r)
    {
        return {r.required<QList<QMUser>>(QLatin1StringView("users")),
                r.required<QMap<QString, QList<qint64>>>(QLatin1StringView("counts")),
                r.optional<double>(QLatin1StringView("ratio"))};
    }
    void encode(JsonWriter &w) const
    {
        w.required(QLatin1StringView("users"), users);
        w.required(QLatin1StringView("counts"), counts);
        // When ratio is empty, the key is left out rather than written as null, as the optionals
        // test below shows.
        w.optional(QLatin1StringView("ratio"), ratio);
    }
};

struct FailCase
{
    const char *json;
    const char *path;
};

class NestedDecodeFailure : public ::testing::TestWithParam<FailCase>
{
};

TEST_P(NestedDecodeFailure, NamesThePath)
{
    try {
        decodeJson<Holder>(object(GetParam().json));
        // Every row is invalid, so reaching this line means the decoder accepted something it
        // should have refused.
        FAIL() << "decoded: " << GetParam().json;
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.path(), QString::fromUtf8(GetParam().path)) << error.what();
    }
}

// Each row reports the deepest bad value. Examples: 2.5 is not whole, and 9223372036854775808 is
// one past the qint64 maximum, so both fail at index 1. A number too large for qint64, text digits
// and null each fail too, and a missing or null list fails at the key itself.
const FailCase kFailCases[] = {
    FailCase{R"({"counts":{}})", "users"},
    FailCase{R"({"users":null,"counts":{}})", "users"},
    FailCase{R"({"users":{},"counts":{}})", "users"},
    FailCase{R"({"users":[{"id":"a","email":"e"},{"id":"b"}],"counts":{}})", "users[1].email"},
    FailCase{R"({"users":[null],"counts":{}})", "users[0]"},
    FailCase{R"({"users":[{"id":"a","email":"e","emailVerified":"yes"}],"counts":{}})", "users[0].emailVerified"},
    FailCase{R"({"users":[],"counts":{"x":[1,2.5]}})", "counts[\"x\"][1]"},
    FailCase{R"({"users":[],"counts":{"x":[9223372036854775807,9223372036854775808]}})", "counts[\"x\"][1]"},
    FailCase{R"({"users":[],"counts":{"x":[1e300]}})", "counts[\"x\"][0]"},
    FailCase{R"({"users":[],"counts":{"x":null}})", "counts[\"x\"]"},
    FailCase{R"({"users":[],"counts":{"x":["1"]}})", "counts[\"x\"][0]"},
    FailCase{R"({"users":[],"counts":{},"ratio":"0.5"})", "ratio"},
};

// Named after the path each row must report.
INSTANTIATE_TEST_SUITE_P(Cases, NestedDecodeFailure, ::testing::ValuesIn(kFailCases),
                         [](const ::testing::TestParamInfo<FailCase> &info) {
                             return test::uniqueCaseName(std::span<const FailCase>(kFailCases), info.index,
                                                         [](const FailCase &c) { return c.path; });
                         });

// A null displayName and the unknown extra key are accepted when decoding. On encoding, both are
// gone, as are the null ratio and the missing emailVerified.
TEST(JsonCoder, OptionalsMayBeMissingOrNullAndAreLeftOut)
{
    const Holder decoded = decodeJson<Holder>(
        object(R"({"users":[{"id":"a","email":"e","displayName":null,"extra":1}],"counts":{},"ratio":null})"));
    ASSERT_EQ(decoded.users.size(), 1);
    EXPECT_FALSE(decoded.users[0].displayName.has_value());
    EXPECT_FALSE(decoded.ratio.has_value());

    const QJsonObject encoded = encodeJson(decoded).toObject();
    EXPECT_EQ(encoded, object(R"({"users":[{"id":"a","email":"e"}],"counts":{}})"));
}

TEST(JsonCoder, FullRecordRoundTrips)
{
    // The list holds 2^53+1 and both ends of the qint64 range, which a double cannot hold exactly.
    // An equal result therefore means the integers stay exact.
    const QJsonObject full = object(
        R"({"users":[{"id":"a","email":"e","displayName":"Ada","emailVerified":false}],
            "counts":{"x":[1,-2,9007199254740993,9223372036854775807,-9223372036854775808]},"ratio":0.25})");
    EXPECT_EQ(encodeJson(decodeJson<Holder>(full)).toObject(), full);
}

// Bytes go through parseJsonBytes here rather than QJsonDocument, so range checks on the raw
// digits are exercised.
TEST(JsonBytes, IntegersPastEitherEndOfTheRangeFailWithThePath)
{
    const struct
    {
        const char *name;
        const char *json;
        std::optional<qint64> decoded; // none: fails at counts["x"][0]
    } cases[] = {
        {"highest", R"({"users":[],"counts":{"x":[9223372036854775807]}})", std::numeric_limits<qint64>::max()},
        {"lowest", R"({"users":[],"counts":{"x":[-9223372036854775808]}})", std::numeric_limits<qint64>::min()},
        {"one above", R"({"users":[],"counts":{"x":[9223372036854775808]}})", std::nullopt},
        {"one below", R"({"users":[],"counts":{"x":[-9223372036854775809]}})", std::nullopt},
        {"far below, 19 digits", R"({"users":[],"counts":{"x":[-9999999999999999999]}})", std::nullopt},
        {"far below, 20 digits", R"({"users":[],"counts":{"x":[-10000000000000000000]}})", std::nullopt},
        {"below, last in the text", R"({"users":[],"counts":{"x":[-9223372036854775810]}})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // If a row that should fail decodes instead, the assertion below reports it.
            const Holder holder = decodeJson<Holder>(parseJsonBytes(QByteArray(c.json)));
            ASSERT_TRUE(c.decoded.has_value());
            EXPECT_EQ(holder.counts.value(QStringLiteral("x")), QList<qint64>{*c.decoded});
        } catch (const DecodingError &error) {
            EXPECT_FALSE(c.decoded.has_value()) << error.what();
            // Each failing row has a single element, so every failure must point at index 0.
            EXPECT_EQ(error.path(), QStringLiteral("counts[\"x\"][0]"));
        }
    }

    // The same digits inside a text stay as they are.
    const QJsonValue text = parseJsonBytes(QByteArray(R"({"a":"-9999999999999999999","b":"\"-9999999999999999999"})"));
    // Digits inside a string, even after an escaped quote, are not taken as a number to be
    // range-checked.
    EXPECT_EQ(text.toObject().value(QLatin1StringView("a")).toString(), QStringLiteral("-9999999999999999999"));
    EXPECT_EQ(text.toObject().value(QLatin1StringView("b")).toString(), QStringLiteral("\"-9999999999999999999"));
}

TEST(JsonBytes, RefusesMalformedUtf8AndJson)
{
    // A lone 0xff byte is not valid UTF-8. Truncated JSON and empty input are refused too, and a
    // well-formed two-byte UTF-8 sequence decodes to its character.
    EXPECT_THROW(parseJsonBytes(QByteArray("{\"a\":\"\xff\"}")), DecodingError);
    EXPECT_THROW(parseJsonBytes(QByteArray("{\"a\":")), DecodingError);
    EXPECT_THROW(parseJsonBytes(QByteArray("")), DecodingError);
    EXPECT_EQ(parseJsonBytes(QByteArray("{\"a\":\"\xc3\xa7\"}")).toObject().value(QLatin1StringView("a")).toString(),
              QStringLiteral("ç"));
}

} // namespace

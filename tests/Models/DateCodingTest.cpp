/*
 * Tests the date helpers. It covers strict parsing of the backend's ISO 8601 text with a zone and
 * formatting back to UTC text without a fraction. It also covers seconds counted from the
 * reference date, and how encodeJson and decodeJson switch between the two forms by DateCoding.
 */
#include "Models/DateCoding.h"
#include "Models/Json.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

struct DateCase
{
    const char *text;
    const char *expectedUtc; // empty: must fail
};

class BackendDateParse : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(BackendDateParse, ParsesStrictly)
{
    const auto [text, expected] = GetParam();
    const auto parsed = parseBackendDate(QString::fromUtf8(text));
    if (*expected == '\0') {
        EXPECT_FALSE(parsed.has_value()) << text;
    } else {
        ASSERT_TRUE(parsed.has_value()) << text;
        // Comparing in UTC with milliseconds checks both the offset arithmetic and how much of the
        // fraction is kept.
        EXPECT_EQ(parsed->toUTC().toString(Qt::ISODateWithMs), QString::fromUtf8(expected)) << text;
    }
}

// Worked offsets: 12:30+02:30 is 10:00Z, 10:00+15:00 is 19:00Z the day before, and
// 10:00:00.250+23:59 is 10:01:00.250Z the day before. Offset hours up to 23 and minutes up to 59
// are accepted, and the colon is required. The fraction keeps milliseconds, so .123456 gives .123.
const DateCase kDateCases[] = {
    DateCase{"2024-05-01T10:00:00Z", "2024-05-01T10:00:00.000Z"},
    DateCase{"2024-05-01T10:00:00.5Z", "2024-05-01T10:00:00.500Z"},
    DateCase{"2024-05-01T10:00:00.123456Z", "2024-05-01T10:00:00.123Z"},
    DateCase{"2024-05-01T12:30:00+02:30", "2024-05-01T10:00:00.000Z"},
    DateCase{"2024-05-01T08:00:00-02:00", "2024-05-01T10:00:00.000Z"},
    // Offsets past the widest real zone are still valid instants.
    DateCase{"2024-05-01T10:00:00+15:00", "2024-04-30T19:00:00.000Z"},
    DateCase{"2024-05-01T10:00:00+14:01", "2024-04-30T19:59:00.000Z"},
    DateCase{"2024-05-01T10:00:00-14:30", "2024-05-02T00:30:00.000Z"},
    DateCase{"2024-05-01T10:00:00.250+23:59", "2024-04-30T10:01:00.250Z"},
    DateCase{"2024-05-01T10:00:00-23:59", "2024-05-02T09:59:00.000Z"},
    DateCase{"2024-05-01T10:00:00+24:00", ""},
    DateCase{"2024-05-01T10:00:00+10:60", ""},
    DateCase{"2024-05-01", ""},            // a bare calendar day
    DateCase{"2024-05-01T10:00:00", ""},   // no zone
    DateCase{"2024-05-01T10:00Z", ""},     // no seconds
    DateCase{"2024-05-01 10:00:00Z", ""},  // space instead of T
    DateCase{"2024-05-01T10:00:00.Z", ""}, // empty fraction
    DateCase{"2024-13-01T10:00:00Z", ""},  // no such month
    DateCase{"2024-02-30T10:00:00Z", ""},  // no such day
    DateCase{"2024-05-01T10:00:00Zjunk", ""},
    DateCase{"2024-05-01T10:00:00+0200", ""},
    DateCase{"yesterday", ""},
    DateCase{"", ""},
};

// gtest rejects parameter names that are empty, repeated or not alphanumeric, and texts such as ""
// or ones containing colons are not valid names as they stand. Each case's text and index
// therefore go through test::uniqueCaseName.
INSTANTIATE_TEST_SUITE_P(Cases, BackendDateParse, ::testing::ValuesIn(kDateCases),
                         [](const ::testing::TestParamInfo<DateCase> &info) {
                             return test::uniqueCaseName(std::span<const DateCase>(kDateCases), info.index,
                                                         [](const DateCase &c) { return c.text; });
                         });

TEST(BackendDate, WritesUtcWithoutFraction)
{
    // Both the .750 fraction and the +02:30 offset are removed on output, so 12:30:00.750 local
    // time becomes 10:00:00Z.
    const auto date = parseBackendDate(QStringLiteral("2024-05-01T12:30:00.750+02:30"));
    ASSERT_TRUE(date);
    EXPECT_EQ(formatBackendDate(*date), QStringLiteral("2024-05-01T10:00:00Z"));
}

TEST(ReferenceDate, CountsSecondsSince2001)
{
    // kReferenceDateUnixSeconds is the Unix time of 2001-01-01T00:00:00Z, as the Backend form in
    // the next test confirms. Reference seconds are doubles, so 1.5 maps to 1500 ms and negative
    // values map to earlier instants.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(kReferenceDateUnixSeconds, Qt::UTC);
    EXPECT_EQ(toReferenceSeconds(start), 0.0);
    EXPECT_EQ(toReferenceSeconds(start.addSecs(86400)), 86400.0);
    EXPECT_EQ(fromReferenceSeconds(1.5), start.addMSecs(1500));
    EXPECT_EQ(fromReferenceSeconds(-60.0), start.addSecs(-60));
}

TEST(DateField, FollowsTheCoderInUse)
{
    const QDateTime date = QDateTime::fromSecsSinceEpoch(kReferenceDateUnixSeconds + 10, Qt::UTC);
    EXPECT_EQ(encodeJson(date, DateCoding::Backend), QJsonValue(QStringLiteral("2001-01-01T00:00:10Z")));
    EXPECT_EQ(encodeJson(date, DateCoding::Reference), QJsonValue(10.0));
    EXPECT_EQ(decodeJson<QDateTime>(QJsonValue(10.0), DateCoding::Reference), date);

    // Each coder refuses the other's form.
    EXPECT_THROW(decodeJson<QDateTime>(QJsonValue(10.0), DateCoding::Backend), DecodingError);
    EXPECT_THROW(decodeJson<QDateTime>(QJsonValue(QStringLiteral("2001-01-01T00:00:10Z")), DateCoding::Reference),
                 DecodingError);
    // A refused text is reported in the error's reason, after the words Cannot parse date.
    try {
        decodeJson<QDateTime>(QJsonValue(QStringLiteral("2024-05-01")), DateCoding::Backend);
        FAIL() << "a bare day must not parse";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.reason(), QStringLiteral("Cannot parse date: 2024-05-01"));
    }
}

} // namespace

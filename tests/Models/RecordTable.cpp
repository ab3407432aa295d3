/*
 * Shared helpers and parameterised checks for each family's record table. A path string in a table
 * is split into segments. changedAt then rebuilds the full fixture along those segments, with one
 * value removed, nulled or retyped. The checks recode the result and compare either the output or
 * the error path. Fixture and path mistakes throw invalid_argument rather than DecodingError, so
 * the tests do not catch them as expected failures.
 */
#include "RecordTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <set>

namespace qm::test {

void PrintTo(const RecordCase &recordCase, std::ostream *os)
{
    *os << recordCase.name;
}

std::string recordCaseName(const ::testing::TestParamInfo<RecordCase> &info)
{
    return info.param.name;
}

// Throws on a parse error or on a top-level value that is not an object. Either way, a broken
// fixture surfaces as an uncaught exception instead of an empty record.
QJsonObject jsonObject(const std::string &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::invalid_argument("bad fixture: " + json);
    return document.object();
}

namespace {

// A key segment keeps index at -1. An index segment leaves key empty.
struct Segment
{
    QString key;
    qsizetype index = -1; // an array element when not negative
};

// For example, days[0].appUsage[0].minutes splits into days, 0, appUsage, 0, minutes.
// customApps["macos"][0].name splits into customApps, macos, 0, name. The first alternative
// refuses a leading bracket, so a quoted key falls through to the third one.
QList<Segment> segmentsOf(const QString &path)
{
    // name, [2] or ["key"]
    static const QRegularExpression pattern(QStringLiteral(R"re(\.?([^.\[]+)|\[(\d+)\]|\["([^"]*)"\])re"));
    QList<Segment> segments;
    auto it = pattern.globalMatch(path);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.hasCaptured(2))
            segments.append({{}, match.captured(2).toLongLong()});
        else
            segments.append({match.hasCaptured(1) ? match.captured(1) : match.captured(3)});
    }
    return segments;
}

// Each JSON type maps to a value of a different type. Null and undefined have no such mapping, so
// a path ending at a null in a fixture throws.
QJsonValue otherType(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return 7;
    case QJsonValue::Double:
        return QStringLiteral("7"); // digits in text are still text
    case QJsonValue::Bool:
        return 1; // a number is no Boolean
    case QJsonValue::Array:
        return QJsonObject();
    case QJsonValue::Object:
        return QJsonArray();
    default:
        break;
    }
    throw std::invalid_argument("no value to mistype");
}

// Qt JSON containers are values, so each level edits a copy of its container and returns it for
// its parent to store. A missing array element or key throws, so a mistyped table path cannot pass
// unnoticed.
QJsonValue changed(const QJsonValue &node, const QList<Segment> &segments, qsizetype at, Change change)
{
    const Segment &segment = segments.at(at);
    const bool last = at == segments.size() - 1;
    if (segment.index >= 0) {
        QJsonArray array = node.toArray();
        if (segment.index >= array.size())
            throw std::invalid_argument("fixture lacks an array element");
        const QJsonValue child = array.at(segment.index);
        if (last)
            array[segment.index] = change == Change::SetNull ? QJsonValue(QJsonValue::Null) : otherType(child);
        else
            array[segment.index] = changed(child, segments, at + 1, change);
        return array;
    }
    QJsonObject object = node.toObject();
    if (!object.contains(segment.key))
        throw std::invalid_argument("fixture lacks key " + segment.key.toStdString());
    const QJsonValue child = object.value(segment.key);
    if (!last)
        object.insert(segment.key, changed(child, segments, at + 1, change));
    else if (change == Change::Remove)
        object.remove(segment.key);
    else
        object.insert(segment.key, change == Change::SetNull ? QJsonValue(QJsonValue::Null) : otherType(child));
    return object;
}

constexpr Change kAllChanges[] = {Change::Remove, Change::SetNull, Change::SetWrongType};

const char *changeName(Change change)
{
    switch (change) {
    case Change::Remove:
        return "removed";
    case Change::SetNull:
        return "null";
    case Change::SetWrongType:
        return "of another type";
    }
    return "";
}

} // namespace

// Rebuilds the tree from the first segment.
QJsonValue changedAt(const QJsonValue &root, const QString &path, Change change)
{
    return changed(root, segmentsOf(path), 0, change);
}

// --- the checks every record table runs ---------------------------------------

TEST_P(RecordCodec, TableNamesEveryKeyOfTheFullRecord)
{
    // Only top-level paths, meaning those with no dot or bracket, are compared with the fixture's
    // keys. An unlisted fixture key fails here, as does a listed key the fixture lacks.
    std::set<QString> listed;
    for (const auto &paths : {GetParam().requiredPaths, GetParam().optionalPaths}) {
        for (const std::string &path : paths) {
            const QString text = QString::fromStdString(path);
            if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('[')))
                listed.insert(text);
        }
    }
    const QStringList keys = jsonObject(GetParam().fullJson).keys();
    EXPECT_EQ(std::set<QString>(keys.begin(), keys.end()), listed);
}

// Both legs must give the fixture back unchanged. The second leg goes through the stored coding
// and back, so every date has to survive the round trip between codings.
TEST_P(RecordCodec, FullRecordRoundTripsThroughBothDateCodings)
{
    const QJsonObject full = jsonObject(GetParam().fullJson);
    const auto &recode = GetParam().recode;
    EXPECT_EQ(recode(full, DateCoding::Backend, DateCoding::Backend).toObject(), full);

    const QJsonValue stored = recode(full, DateCoding::Backend, DateCoding::Reference);
    EXPECT_EQ(recode(stored, DateCoding::Reference, DateCoding::Backend).toObject(), full);
}

// The unknown keys, including one that is null, must vanish on encoding and leave the fixture
// unchanged.
TEST_P(RecordCodec, UnknownKeysAreIgnored)
{
    QJsonObject withExtra = jsonObject(GetParam().fullJson);
    withExtra.insert(QStringLiteral("notAField"), QJsonObject{{QStringLiteral("x"), 1}});
    withExtra.insert(QStringLiteral("alsoNotAField"), QJsonValue::Null);
    EXPECT_EQ(GetParam().recode(withExtra, DateCoding::Backend, DateCoding::Backend).toObject(),
              jsonObject(GetParam().fullJson));
}

// Every required path is tried with all three changes. Each attempt must throw, with the error
// path equal to the table path.
TEST_P(RecordCodec, RequiredKeyMissingNullOrMistypedFailsWithItsPath)
{
    const QJsonObject full = jsonObject(GetParam().fullJson);
    for (const std::string &path : GetParam().requiredPaths) {
        for (const Change change : kAllChanges) {
            SCOPED_TRACE(path + " " + changeName(change));
            const QJsonValue broken = changedAt(full, QString::fromStdString(path), change);
            try {
                GetParam().recode(broken, DateCoding::Backend, DateCoding::Backend);
                ADD_FAILURE() << "decoded";
            } catch (const DecodingError &error) {
                EXPECT_EQ(error.path().toStdString(), path) << error.what();
            }
        }
    }
}

// Removing or nulling an optional must give the same output as the fixture without it, so the
// encoder must leave it out rather than write null.
TEST_P(RecordCodec, OptionalKeyMissingOrNullIsLeftOutAndMistypedFails)
{
    const QJsonObject full = jsonObject(GetParam().fullJson);
    for (const std::string &path : GetParam().optionalPaths) {
        const QString qpath = QString::fromStdString(path);
        const QJsonValue without = changedAt(full, qpath, Change::Remove);
        for (const Change change : {Change::Remove, Change::SetNull}) {
            SCOPED_TRACE(path + " " + changeName(change));
            EXPECT_EQ(GetParam().recode(changedAt(full, qpath, change), DateCoding::Backend, DateCoding::Backend),
                      without);
        }
        // The earlier traces ended with the inner loop's scope, so this one labels only the
        // mistyped attempt.
        SCOPED_TRACE(path + " of another type");
        try {
            GetParam().recode(changedAt(full, qpath, Change::SetWrongType), DateCoding::Backend, DateCoding::Backend);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path().toStdString(), path) << error.what();
        }
    }
}

// Only top-level optionals are stripped. The result must encode to itself, which shows that the
// decoder adds no defaults and the encoder writes no extra keys.
TEST_P(RecordCodec, RecordWithoutItsOptionalsKeepsExactlyTheRequiredKeys)
{
    QJsonValue minimal = jsonObject(GetParam().fullJson);
    for (const std::string &path : GetParam().optionalPaths) {
        const QString qpath = QString::fromStdString(path);
        if (!qpath.contains(QLatin1Char('.')) && !qpath.contains(QLatin1Char('[')))
            minimal = changedAt(minimal, qpath, Change::Remove);
    }
    EXPECT_EQ(GetParam().recode(minimal, DateCoding::Backend, DateCoding::Backend), minimal);
}

} // namespace qm::test

#include "Models/Json.h"

#include "Platform/Text.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

#include <cstring>

namespace qm {

DecodingError::DecodingError(const QString &path, const QString &reason)
    : std::runtime_error((path.isEmpty() ? reason : path + QStringLiteral(": ") + reason).toStdString())
    , m_path(path)
    , m_reason(reason)
{
}

QString DecodingError::message() const
{
    return QString::fromStdString(what());
}

QString jsonPathJoin(const QString &path, QLatin1StringView key)
{
    return path.isEmpty() ? QString(key) : path + QLatin1Char('.') + key;
}

QString jsonPathIndex(const QString &path, qsizetype index)
{
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QString jsonPathKey(const QString &path, const QString &key)
{
    return path + QStringLiteral("[\"") + key + QStringLiteral("\"]");
}

QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

namespace {
[[noreturn]] void typeMismatch(const QJsonValue &value, const QString &path, const char *expected)
{
    throw DecodingError(path,
                        QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), jsonTypeName(value)));
}
} // namespace

JsonReader::JsonReader(const QJsonValue &value, QString path, DateCoding dates)
    : m_path(std::move(path))
    , m_dates(dates)
{
    if (!value.isObject())
        typeMismatch(value, m_path, "an object");
    m_object = value.toObject();
}

QString JsonCoder<QString>::decode(const QJsonValue &value, const QString &path, DateCoding)
{
    if (!value.isString())
        typeMismatch(value, path, "a string");
    return value.toString();
}

bool JsonCoder<bool>::decode(const QJsonValue &value, const QString &path, DateCoding)
{
    if (!value.isBool())
        typeMismatch(value, path, "a Boolean");
    return value.toBool();
}

qint64 JsonCoder<qint64>::decode(const QJsonValue &value, const QString &path, DateCoding)
{
    if (!value.isDouble())
        typeMismatch(value, path, "a whole number");
    // The parser keeps every integer of the 64-bit range exactly (a double
    // would round it); anything else arrives as a double.
    const QVariant held = value.toVariant();
    if (held.typeId() == QMetaType::LongLong)
        return held.toLongLong();
    // A whole double strictly inside the range. Its ends are left out: an
    // integer one past either end rounds to exactly 2^63 or -2^63.
    const double number = value.toDouble();
    constexpr double kTwoToThe63 = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number <= -kTwoToThe63 || number >= kTwoToThe63)
        throw DecodingError(path, QStringLiteral("expected a whole number, found ") + QString::number(number));
    return qint64(number);
}

double JsonCoder<double>::decode(const QJsonValue &value, const QString &path, DateCoding)
{
    if (!value.isDouble())
        typeMismatch(value, path, "a number");
    return value.toDouble();
}

QDateTime JsonCoder<QDateTime>::decode(const QJsonValue &value, const QString &path, DateCoding dates)
{
    if (dates == DateCoding::Reference) {
        if (!value.isDouble())
            typeMismatch(value, path, "a number of seconds");
        return fromReferenceSeconds(value.toDouble());
    }
    if (!value.isString())
        typeMismatch(value, path, "a date text");
    const QString text = value.toString();
    const auto date = parseBackendDate(text);
    if (!date)
        throw DecodingError(path, QStringLiteral("Cannot parse date: ") + text);
    return *date;
}

QJsonValue JsonCoder<QDateTime>::encode(const QDateTime &value, DateCoding dates)
{
    if (dates == DateCoding::Reference)
        return toReferenceSeconds(value);
    return formatBackendDate(value);
}

namespace {

// Qt's parser reads a negative integer of 19 digits below the 64-bit range
// ("-9223372036854775809") as the range's lowest value rather than as the
// double it reads for every other integer out of range. Such a number is
// written as a fraction here, so it arrives as a double and fails where a
// whole number is required instead of decoding as a different value. Those
// whose nearest double is -2^63 itself (which Qt would hold as that integer
// again) become the next double down, one unit in the last place away.
QByteArray withLowIntegersAsFractions(const QByteArray &bytes)
{
    static constexpr char kLowest[] = "9223372036854775808";
    static constexpr char kStillRoundsToLowest[] = "9223372036854776832";
    static constexpr char kNextDoubleDown[] = "9223372036854777856";
    constexpr qsizetype kDigits = sizeof kLowest - 1;
    QByteArray out;
    qsizetype copied = 0;
    bool inString = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-')
            continue;
        qsizetype end = i + 1;
        while (end < bytes.size() && bytes.at(end) >= '0' && bytes.at(end) <= '9')
            ++end;
        const bool plainInteger
            = end == bytes.size() || (bytes.at(end) != '.' && bytes.at(end) != 'e' && bytes.at(end) != 'E');
        if (end - (i + 1) == kDigits && plainInteger && std::memcmp(bytes.constData() + i + 1, kLowest, kDigits) > 0) {
            if (std::memcmp(bytes.constData() + i + 1, kStillRoundsToLowest, kDigits) <= 0) {
                out.append(bytes.constData() + copied, i + 1 - copied);
                out.append(kNextDoubleDown);
            } else {
                out.append(bytes.constData() + copied, end - copied);
            }
            out.append(".0");
            copied = end;
        }
        i = end - 1;
    }
    if (copied == 0)
        return bytes;
    out.append(bytes.constData() + copied, bytes.size() - copied);
    return out;
}

} // namespace

QJsonValue parseJsonBytes(const QByteArray &bytes)
{
    if (!decodeUtf8Strict(bytes))
        throw DecodingError(QString(), QStringLiteral("the data is not valid UTF-8"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(withLowIntegersAsFractions(bytes), &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(QString(), QStringLiteral("the data is not valid JSON: ") + error.errorString());
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    throw DecodingError(QString(), QStringLiteral("the data is not a JSON object or array"));
}

QByteArray jsonBytes(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only containers; scalars are written by hand.
    QJsonArray wrapper{value};
    QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

} // namespace qm

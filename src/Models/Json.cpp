#include "Models/Json.h"

#include "Platform/Text.h"

#include <QJsonDocument>
#include <QJsonParseError>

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
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a Boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

namespace {
[[noreturn]] void typeMismatch(const QJsonValue &value, const QString &path, const char *expected)
{
    throw DecodingError(path, QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), jsonTypeName(value)));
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
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9.2233720368547758e18
        || number >= 9.2233720368547758e18)
        throw DecodingError(path, QStringLiteral("expected a whole number, found ") + QString::number(number));
    // toInteger() is exact for integers the parser kept as such.
    return value.toInteger(qint64(number));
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

QJsonValue parseJsonBytes(const QByteArray &bytes)
{
    if (!decodeUtf8Strict(bytes))
        throw DecodingError(QString(), QStringLiteral("the data is not valid UTF-8"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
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

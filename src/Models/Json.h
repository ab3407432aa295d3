#pragma once

// Strict JSON coding for the records: a required key that is missing, null or
// of another JSON type fails the record (and everything that holds it) with an
// error naming the path; an optional key may be missing or null and is left
// out when empty; unknown keys are ignored.
//
// A record R takes part by offering
//     static R decode(const qm::JsonReader &reader);
//     void encode(qm::JsonWriter &writer) const;      // only when it is encoded
// and is then coded with qm::decodeJson<R>() / qm::encodeJson().

#include "Models/DateCoding.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <cmath>
#include <concepts>
#include <optional>
#include <stdexcept>

namespace qm {

// A value that does not fit its record. `path` names where ("user.email",
// "devices[2].isActive"); what() gives path and reason together.
class DecodingError : public std::runtime_error
{
public:
    DecodingError(const QString &path, const QString &reason);
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }
    QString message() const;

private:
    QString m_path;
    QString m_reason;
};

class JsonReader;
class JsonWriter;

template <typename T>
concept DecodableRecord = requires(const JsonReader &reader)
{
    {
        T::decode(reader)
        } -> std::same_as<T>;
};
template <typename T>
concept EncodableRecord = requires(const T &value, JsonWriter &writer)
{
    value.encode(writer);
};

// Coding of one JSON value of type T. Specialised below for the field types.
template <typename T>
struct JsonCoder;

QString jsonPathJoin(const QString &path, QLatin1StringView key);
QString jsonPathIndex(const QString &path, qsizetype index);
QString jsonPathKey(const QString &path, const QString &key);
QString jsonTypeName(const QJsonValue &value);

// Reads the fields of one JSON object.
class JsonReader
{
public:
    // Fails unless `value` is an object.
    JsonReader(const QJsonValue &value, QString path, DateCoding dates);

    template <typename T>
    T required(QLatin1StringView key) const
    {
        const QJsonValue value = m_object.value(key);
        const QString path = jsonPathJoin(m_path, key);
        if (value.isUndefined())
            throw DecodingError(path, QStringLiteral("required key is missing"));
        if (value.isNull())
            throw DecodingError(path, QStringLiteral("required value is null"));
        return JsonCoder<T>::decode(value, path, m_dates);
    }

    template <typename T>
    std::optional<T> optional(QLatin1StringView key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return JsonCoder<T>::decode(value, jsonPathJoin(m_path, key), m_dates);
    }

    const QJsonObject &object() const { return m_object; }
    const QString &path() const { return m_path; }
    DateCoding dates() const { return m_dates; }

private:
    QJsonObject m_object;
    QString m_path;
    DateCoding m_dates;
};

// Builds one JSON object.
class JsonWriter
{
public:
    explicit JsonWriter(DateCoding dates)
        : m_dates(dates)
    {
    }

    template <typename T>
    void required(QLatin1StringView key, const T &value)
    {
        m_object.insert(key, JsonCoder<T>::encode(value, m_dates));
    }

    // An empty optional leaves its key out; null is never written.
    template <typename T>
    void optional(QLatin1StringView key, const std::optional<T> &value)
    {
        if (value)
            m_object.insert(key, JsonCoder<T>::encode(*value, m_dates));
    }

    const QJsonObject &object() const { return m_object; }
    DateCoding dates() const { return m_dates; }

private:
    QJsonObject m_object;
    DateCoding m_dates;
};

// --- field types -----------------------------------------------------------

template <>
struct JsonCoder<QString>
{
    static QString decode(const QJsonValue &value, const QString &path, DateCoding);
    static QJsonValue encode(const QString &value, DateCoding) { return value; }
};

template <>
struct JsonCoder<bool>
{
    static bool decode(const QJsonValue &value, const QString &path, DateCoding);
    static QJsonValue encode(bool value, DateCoding) { return value; }
};

// Int: a JSON number with a whole value, held as 64-bit signed.
template <>
struct JsonCoder<qint64>
{
    static qint64 decode(const QJsonValue &value, const QString &path, DateCoding);
    static QJsonValue encode(qint64 value, DateCoding) { return value; }
};

template <>
struct JsonCoder<double>
{
    static double decode(const QJsonValue &value, const QString &path, DateCoding);
    static QJsonValue encode(double value, DateCoding) { return value; }
};

template <>
struct JsonCoder<QDateTime>
{
    static QDateTime decode(const QJsonValue &value, const QString &path, DateCoding dates);
    static QJsonValue encode(const QDateTime &value, DateCoding dates);
};

// Any JSON value, kept as it came.
template <>
struct JsonCoder<QJsonValue>
{
    static QJsonValue decode(const QJsonValue &value, const QString &, DateCoding) { return value; }
    static QJsonValue encode(const QJsonValue &value, DateCoding) { return value; }
};

template <typename T>
struct JsonCoder<QList<T>>
{
    static QList<T> decode(const QJsonValue &value, const QString &path, DateCoding dates)
    {
        if (!value.isArray())
            throw DecodingError(path, QStringLiteral("expected an array, found ") + jsonTypeName(value));
        const QJsonArray array = value.toArray();
        QList<T> result;
        result.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue element = array.at(i);
            const QString elementPath = jsonPathIndex(path, i);
            if (element.isNull() || element.isUndefined())
                throw DecodingError(elementPath, QStringLiteral("element is null"));
            result.append(JsonCoder<T>::decode(element, elementPath, dates));
        }
        return result;
    }
    static QJsonValue encode(const QList<T> &values, DateCoding dates)
    {
        QJsonArray array;
        for (const T &value : values)
            array.append(JsonCoder<T>::encode(value, dates));
        return array;
    }
};

// A JSON object used as a dictionary from text to values.
template <typename T>
struct JsonCoder<QMap<QString, T>>
{
    static QMap<QString, T> decode(const QJsonValue &value, const QString &path, DateCoding dates)
    {
        if (!value.isObject())
            throw DecodingError(path, QStringLiteral("expected an object, found ") + jsonTypeName(value));
        const QJsonObject object = value.toObject();
        QMap<QString, T> result;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString elementPath = jsonPathKey(path, it.key());
            if (it.value().isNull())
                throw DecodingError(elementPath, QStringLiteral("value is null"));
            result.insert(it.key(), JsonCoder<T>::decode(it.value(), elementPath, dates));
        }
        return result;
    }
    static QJsonValue encode(const QMap<QString, T> &values, DateCoding dates)
    {
        QJsonObject object;
        for (auto it = values.begin(); it != values.end(); ++it)
            object.insert(it.key(), JsonCoder<T>::encode(it.value(), dates));
        return object;
    }
};

// Records.
template <DecodableRecord T>
struct JsonCoder<T>
{
    static T decode(const QJsonValue &value, const QString &path, DateCoding dates)
    {
        return T::decode(JsonReader(value, path, dates));
    }
    static QJsonValue encode(const T &value, DateCoding dates) requires EncodableRecord<T>
    {
        JsonWriter writer(dates);
        value.encode(writer);
        return writer.object();
    }
};

// --- entry points ----------------------------------------------------------

template <typename T>
T decodeJson(const QJsonValue &value, DateCoding dates = DateCoding::Backend)
{
    return JsonCoder<T>::decode(value, QString(), dates);
}

template <typename T>
QJsonValue encodeJson(const T &value, DateCoding dates = DateCoding::Backend)
{
    return JsonCoder<T>::encode(value, dates);
}

// Parses UTF-8 JSON text strictly (malformed UTF-8 or JSON fails) into any
// JSON value, an object or array at the top.
QJsonValue parseJsonBytes(const QByteArray &bytes);

template <typename T>
T decodeJsonBytes(const QByteArray &bytes, DateCoding dates = DateCoding::Backend)
{
    return decodeJson<T>(parseJsonBytes(bytes), dates);
}

// Compact JSON text of an object or array.
QByteArray jsonBytes(const QJsonValue &value);

template <typename T>
QByteArray encodeJsonBytes(const T &value, DateCoding dates = DateCoding::Backend)
{
    return jsonBytes(encodeJson(value, dates));
}

} // namespace qm

/*
 * Finds a request header by name in any letter case and reads the body as a JSON object.
 */
#include "DevRequest.h"

#include <QJsonDocument>

namespace qm::dev {

std::optional<QByteArray> DevRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QJsonObject DevRequest::jsonObject() const
{
    // A body that is not valid JSON, or that is an array, gives an empty object.
    return QJsonDocument::fromJson(body).object();
}

} // namespace qm::dev

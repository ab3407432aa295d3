/*
 * Reads the domains listed for a category's block list, for display. `fileStem` turns a category
 * into a file name, `read` tries each folder's file in turn through `readFile`, and `cached` keeps
 * each result in a process-wide table. Empty results are kept in the table too.
 */
#include "State/BlockListPreview.h"

#include "Models/Vocabulary.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>

namespace qm {

namespace {

// The domains of one file, or nothing when the file does not pass.
std::optional<QStringList> readFile(const QString &path)
{
    QFile file(path);
    // The size check comes before reading, and the read itself stops at the same cap, so a file
    // that grows after the check is still read no further than the cap.
    if (!file.open(QIODevice::ReadOnly) || file.size() > BlockListPreview::kMaxFileBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(BlockListPreview::kMaxFileBytes), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue list = document.object().value(QLatin1StringView("domains"));
    if (!list.isArray())
        return std::nullopt;
    const QJsonArray entries = list.toArray();
    QStringList domains;
    domains.reserve(entries.size());
    for (const QJsonValue &entry : entries) {
        // An entry that is not an object rejects the whole file, but an object with no text
        // "domain" is only skipped.
        if (!entry.isObject())
            return std::nullopt;
        const QJsonValue domain = entry.toObject().value(QLatin1StringView("domain"));
        if (domain.isString())
            domains.append(domain.toString());
    }
    return domains;
}

} // namespace

QString BlockListPreview::fileStem(const QString &category)
{
    if (const vocab::CategoryInfo *info = vocab::blockListCategory(category))
        return QString(info->blockListResource);
    // The pattern is anchored, so a name with a dot, slash or space gets an empty stem, and `read`
    // returns an empty list.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plainName.match(category).hasMatch() ? category : QString();
}

QStringList BlockListPreview::read(const QString &category, const QStringList &folders)
{
    const QString stem = fileStem(category);
    if (stem.isEmpty())
        return {};
    for (const QString &folder : folders) {
        if (auto domains = readFile(QDir(folder).filePath(stem + QStringLiteral(".json"))))
            return *std::move(domains);
    }
    return {};
}

QStringList BlockListPreview::cached(const QString &category, const QStringList &folders)
{
    // Main thread only, as every screen.
    static QHash<QString, QStringList> cache;
    // For folders {"a","b"} and category "x", the key is "a\nb\tx". The folder order is part of
    // the key.
    const QString key = folders.join(QChar(u'\n')) + QChar(u'\t') + category;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QStringList domains = read(category, folders);
    cache.insert(key, domains);
    return domains;
}

} // namespace qm

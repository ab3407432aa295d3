/*
 * Loads each rule category's block-list domains from JSON list files, trying several folders in
 * turn. load walks the fixed category order, maps each category to its file stem through the
 * vocabulary, and hands each folder's file to readFile until one passes the format check.
 * installedFolders supplies the usual folders for load, the resource bundle first.
 */
#include "State/CategoryBlockLists.h"

#include "Models/Vocabulary.h"
#include "Platform/ResourceBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm {

namespace {
// The order in which the list files are read.
constexpr std::array<QLatin1StringView, 7> kStemOrder{
    vocab::kCategorySocialMedia, vocab::kCategoryGambling, vocab::kCategoryGaming, vocab::kCategoryStreaming,
    vocab::kCategoryShopping,    vocab::kCategoryAdult,    vocab::kCategoryNews,
};
} // namespace

// Results go into a local list and are moved into domains only at the end, so any failure leaves
// the caller's list as it was.
bool CategoryBlockLists::readFile(const QString &path, QStringList &domains)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonValue list = document.object().value(QLatin1StringView("domains"));
    if (!list.isArray())
        return false;
    QStringList found;
    const QJsonArray entries = list.toArray();
    found.reserve(entries.size());
    // One bad entry rejects the whole file: an entry that is not an object, or an object with a
    // non-text value such as {"domain": "a.com", "weight": 2}, returns false.
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            return false;
        const QJsonObject object = entry.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString())
                return false;
        }
        const QJsonValue domain = object.value(QLatin1StringView("domain"));
        // An entry with no "domain" key is kept out without failing the file, so {"name": "x"}
        // passes but adds nothing.
        if (domain.isString())
            found.append(domain.toString());
    }
    domains = std::move(found);
    return true;
}

CategoryBlockLists::Map CategoryBlockLists::load(const QStringList &folders)
{
    Map lists;
    for (QLatin1StringView category : kStemOrder) {
        const vocab::CategoryInfo *info = vocab::blockListCategory(QString(category));
        // A category the vocabulary does not know uses its own value as the file stem.
        const QString stem = info ? QString(info->blockListResource) : QString(category);
        for (const QString &folder : folders) {
            QStringList domains;
            if (readFile(QDir(folder).filePath(stem + QStringLiteral(".json")), domains)) {
                lists.insert(QString(category), domains);
                // The first folder whose file passes wins and later folders are not read for that
                // category; a file that fails falls through to the next folder.
                break;
            }
        }
    }
    return lists;
}

QStringList CategoryBlockLists::installedFolders()
{
    QStringList folders;
    // Without a resource bundle only the DNS proxy's share folder is tried.
    if (const auto bundle = ResourceBundle::find(ResourceBundle::defaultCandidates()))
        folders << bundle->resourcePath(QStringLiteral("block-lists"));
    folders << QDir(QCoreApplication::applicationDirPath())
                   .filePath(QStringLiteral("../share/quillmoor/DNSProxy/block-lists"));
    return folders;
}

} // namespace qm

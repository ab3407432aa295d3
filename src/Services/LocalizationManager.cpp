#include "Services/LocalizationManager.h"

#include "Platform/Defaults.h"
#include "Platform/ResourceBundle.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm {

namespace {

const QString kEnglish = QStringLiteral("en");

// Flattens a table into dotted paths. A member whose name is empty or holds
// a dot can never be reached by a dotted key, so it is left out rather than
// answering for some other path.
void flatten(const QJsonObject &object, const QString &prefix, LocalizationManager::Table &out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = it.key();
        if (name.isEmpty() || name.contains(QLatin1Char('.')))
            continue;
        const QString path = prefix.isEmpty() ? name : prefix + QLatin1Char('.') + name;
        const QJsonValue value = it.value();
        if (value.isString())
            out.insert(path, value.toString());
        else if (value.isObject())
            flatten(value.toObject(), path, out);
        // Numbers, Booleans, arrays and null never resolve.
    }
}

// The language files the bundle ships, by code.
QStringList shippedLanguages(const QString &i18nFolder)
{
    QStringList codes;
    const QStringList files = QDir(i18nFolder).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString &file : files)
        codes << file.chopped(5);
    return codes;
}

} // namespace

LocalizationManager::LocalizationManager(const QString &i18nFolder, const std::optional<QString> &storedLanguage,
                                         const QLocale &systemLocale)
{
    // The stored setting wins as it stands; otherwise Turkish systems get
    // Turkish and every other language English.
    if (storedLanguage)
        m_locale = *storedLanguage;
    else
        m_locale = systemLocale.language() == QLocale::Turkish ? QStringLiteral("tr") : kEnglish;

    const QDir folder(i18nFolder);
    m_fallback = loadTable(folder.filePath(kEnglish + QStringLiteral(".json"))).value_or(Table{});
    m_translations = m_fallback;
    if (m_locale == kEnglish)
        return;
    // The stored setting comes from outside the application: it selects one of
    // the shipped files and is never made into a path itself.
    if (!shippedLanguages(i18nFolder).contains(m_locale))
        return;
    if (auto table = loadTable(folder.filePath(m_locale + QStringLiteral(".json"))))
        m_translations = std::move(*table);
}

std::optional<LocalizationManager::Table> LocalizationManager::loadTable(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    Table table;
    flatten(document.object(), QString(), table);
    return table;
}

std::optional<QString> LocalizationManager::resolve(const Table &table, const QString &key)
{
    const QChar dot = QLatin1Char('.');
    const bool clean
        = !key.isEmpty() && !key.startsWith(dot) && !key.endsWith(dot) && !key.contains(QLatin1String(".."));
    const QString path = clean ? key : key.split(dot, Qt::SkipEmptyParts).join(dot);
    if (path.isEmpty())
        return std::nullopt;
    const auto it = table.constFind(path);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

QString LocalizationManager::fillPlaceholders(const QString &text, const Params &params)
{
    if (params.isEmpty() || !text.contains(QLatin1String("{{")))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text.at(i) == QLatin1Char('{') && i + 1 < n && text.at(i + 1) == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QLatin1String("}}"), i + 2);
            if (close >= 0) {
                const auto it = params.constFind(text.mid(i + 2, close - i - 2));
                if (it != params.constEnd()) {
                    out += *it;
                    i = close + 2;
                    continue;
                }
            }
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

QString LocalizationManager::t(const QString &key, const Params &params) const
{
    std::optional<QString> text = resolve(m_translations, key);
    if (!text)
        text = resolve(m_fallback, key);
    return fillPlaceholders(text.value_or(key), params);
}

} // namespace qm

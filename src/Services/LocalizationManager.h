#pragma once

#include "Services/TextLookup.h"

#include <QHash>
#include <QLocale>
#include <QString>

#include <optional>

namespace qm {

// Every visible text is looked up by a dotted key ("blockScreen.appBlocked")
// in the user's language, then in English, and shows as the key itself when
// neither table has it. The language is chosen once, at the first use, and
// the tables never change afterwards, so lookups may come from any thread.
class LocalizationManager
{
public:
    // Parameter name -> text; "{{name}}" in a translation is replaced by it.
    using Params = QHash<QString, QString>;
    // A translation table: the dotted path of every text leaf -> its text.
    using Table = QHash<QString, QString>;

    // The one instance: tables from the resource bundle, the language from
    // the stored setting qm_language or the system's locale.
    static const LocalizationManager &shared();

    // Tables from the folder holding <code>.json files. storedLanguage is
    // the qm_language setting, when one is stored.
    LocalizationManager(const QString &i18nFolder, const std::optional<QString> &storedLanguage,
                        const QLocale &systemLocale);

    // The text for key with every "{{name}}" of params filled in. Never fails.
    QString t(const QString &key, const Params &params = {}) const;

    // The chosen language code ("en", "tr", or the stored setting as stored).
    QString locale() const { return m_locale; }
    // The chosen language's table; the English one when that language has
    // no usable table.
    const Table &translations() const { return m_translations; }
    // The English table; empty when en.json is missing or malformed.
    const Table &fallback() const { return m_fallback; }

    // Looks the key up in one table. Empty pieces of the key ("a..b", ".a")
    // are ignored; only a text leaf resolves.
    static std::optional<QString> resolve(const Table &table, const QString &key);

    // Reads one translation file; nothing when it is missing, unreadable, not
    // JSON or not an object at its top level.
    static std::optional<Table> loadTable(const QString &file);

    // Replaces each "{{name}}" whose name is in params, in one pass over the
    // text: a filled-in value is never searched for placeholders again.
    static QString fillPlaceholders(const QString &text, const Params &params);

private:
    Table m_translations;
    Table m_fallback;
    QString m_locale = QStringLiteral("en");
};

// The shared localisation manager: L.t("common.ok"). It belongs to this
// service, the entry point and tests: a screen gets its texts only through
// the TextLookup it is handed (TextLookup::translated() in the application),
// so that a screen made for another language shows that language throughout.
// Write keys as literals (L.t("a.b") or L.t(QStringLiteral("a.b"))), and keys
// kept in tables as trKey("a.b"): the tests check every such key against both
// shipped tables.
struct LocalizationAccess
{
    QString t(const QString &key, const LocalizationManager::Params &params = {}) const
    {
        return LocalizationManager::shared().t(key, params);
    }
    const LocalizationManager *operator->() const { return &LocalizationManager::shared(); }
};
inline constexpr LocalizationAccess L{};

} // namespace qm

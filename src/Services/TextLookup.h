#pragma once

#include <QHash>
#include <QLocale>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

namespace qm {

class LocalizationManager;

// How a screen turns a text key (and its "{{name}}" parameters) into the text
// it shows. One type for every content, model and view, and always passed in:
// the application hands each screen the translated one, a test passes its own
// (the key itself, a table), and a lookup that takes only a key is accepted
// too. There is no default, so a screen cannot fall back to the process's
// language behind the back of the lookup it was given.
// A lookup also knows its language's rules for upper and lower case, so that
// a text it gave is re-cased as that language writes it (Turkish "i" becomes
// "İ", and "I" becomes "ı").
class TextLookup
{
public:
    using Params = QHash<QString, QString>;
    using Function = std::function<QString(const QString &key, const Params &params)>;

    // A lookup that fills in parameters; its texts are re-cased by the rules
    // of `casing`.
    template <typename F>
    requires std::invocable<const F &, const QString &, const Params &> TextLookup(F function,
                                                                                   QLocale casing = QLocale::c())
        : m_function(std::move(function))
        , m_casing(std::move(casing))
    {
    }
    // A lookup that takes only the key; parameters are then not filled in.
    template <typename F>
    requires(std::invocable<const F &, const QString &> && !std::invocable<const F &, const QString &, const Params &>)
        TextLookup(F keyOnly, QLocale casing = QLocale::c())
        : m_function([f = std::move(keyOnly)](const QString &key, const Params &) { return QString(f(key)); })
        , m_casing(std::move(casing))
    {
    }

    QString operator()(const QString &key, const Params &params = {}) const { return m_function(key, params); }

    // The rules the texts are re-cased by: the chosen language's for the
    // application's texts, the C locale's for a function given without any.
    QLocale casing() const;
    // text in upper or lower case by those rules.
    QString upper(const QString &text) const { return casing().toUpper(text); }
    QString lower(const QString &text) const { return casing().toLower(text); }

    // The application's texts, in the language the user chose.
    static TextLookup translated();
    // The texts of this manager's language, re-cased by its rules.
    static TextLookup of(LocalizationManager manager);
    // The key itself, with parameters left out: for tests that check which
    // text a screen chose without caring for its language.
    static TextLookup keys();

private:
    TextLookup() = default;

    Function m_function;
    // None: the application's language, looked up when it is needed (it is
    // chosen at the first use of the texts, not when a lookup is made).
    std::optional<QLocale> m_casing;
};

// Marks a literal as a translation key for later lookup: t(trKey("a.b")).
// The tests check every such key against both shipped tables.
constexpr const char *trKey(const char *key)
{
    return key;
}

} // namespace qm

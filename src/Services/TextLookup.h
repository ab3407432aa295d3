#pragma once

#include <QHash>
#include <QString>

#include <concepts>
#include <functional>
#include <utility>

namespace qm {

// How a screen turns a text key (and its "{{name}}" parameters) into the text
// it shows. One type for every content, model and view: the application's
// default goes through the localisation manager, a test passes its own (the
// key itself, a table), and a lookup that takes only a key is accepted too.
class TextLookup
{
public:
    using Params = QHash<QString, QString>;
    using Function = std::function<QString(const QString &key, const Params &params)>;

    // The application's texts, in the language the user chose.
    TextLookup();
    // A lookup that fills in parameters.
    template <typename F>
    requires std::invocable<const F &, const QString &, const Params &> TextLookup(F function)
        : m_function(std::move(function))
    {
    }
    // A lookup that takes only the key; parameters are then not filled in.
    template <typename F>
    requires(std::invocable<const F &, const QString &> && !std::invocable<const F &, const QString &, const Params &>)
        TextLookup(F keyOnly)
        : m_function([f = std::move(keyOnly)](const QString &key, const Params &) { return QString(f(key)); })
    {
    }

    QString operator()(const QString &key, const Params &params = {}) const { return m_function(key, params); }

    // The application's texts (the same as a default-made lookup).
    static TextLookup translated();
    // The key itself, with parameters left out: for tests that check which
    // text a screen chose without caring for its language.
    static TextLookup keys();

private:
    Function m_function;
};

} // namespace qm

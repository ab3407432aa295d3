#pragma once

#include "Services/TextLookup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The websites a user typed, one per line, as the rule editor and the quick
// block take them. What blocks a website is a host line of the hosts file,
// and that file takes bare host names only: a line that cannot become one
// must be shown to the user, not dropped, or the block looks in force while
// it does nothing.
struct WebsiteList
{
    // The host names, in line order, duplicates kept.
    QStringList domains;
    // The lines that are not a website, as typed (trimmed), in line order.
    QStringList invalid;
    // Where they are: the indexes of the text's lines as an editor counts
    // them (split at line feeds only), each once, ascending.
    QList<int> invalidLines;

    bool isEmpty() const { return domains.isEmpty() && invalid.isEmpty(); }
    bool isValid() const { return invalid.isEmpty(); }

    // Why the list cannot be saved, said alike by every sheet that takes
    // websites: the words of "desktop.createRule.invalidWebsites" and the
    // lines at fault as typed. Nothing while every line is a website.
    std::optional<QString> problem(const TextLookup &t) const;

    // Every line break separates (a carriage return and a line feed leave an
    // empty piece between them); blank pieces are left out.
    static WebsiteList parse(const QString &text);

    // One website as the hosts file needs it: trimmed, lower-cased, without
    // scheme, path, query, fragment, port, a leading "*." and a
    // trailing dot, in its ASCII (punycode) form. Nothing when what is left
    // is no host name ("https://", "exa mple.com", "-bad-.com").
    static std::optional<QString> normalized(const QString &typed);
};

} // namespace qm

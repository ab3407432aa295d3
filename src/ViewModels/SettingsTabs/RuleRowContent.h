#pragma once

#include "Models/BlockRule.h"
#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// What one block-rule row shows, closed and opened: the tile, the title and
// the one-line summary, the policy badge, and the detail area's lines,
// sections and empty text. The row only draws this; every text, symbol and
// colour is decided (and tested) here. Rule names, domains and application
// names are outside text, shown as they stand.
struct RuleRowContent
{
    // The domains of a category's block list, for the preview of a category
    // rule without websites of its own.
    using BlockListLookup = std::function<QStringList(const QString &category)>;

    // Sections list this many entries at most; the rest is counted.
    static constexpr int kSectionLines = 8;

    struct Tile
    {
        QString symbol;
        Tint tint = Tint::accent;
        // The square's fill: the tint at this opacity, the symbol in the tint.
        double fillOpacity = 0.12;

        friend bool operator==(const Tile &, const Tile &) = default;
    };

    // A symbol, a label and its value on one line of the detail area.
    struct DetailLine
    {
        QString symbol;
        QString label;
        QString value;

        friend bool operator==(const DetailLine &, const DetailLine &) = default;
    };

    // A heading with a count, then the first entries, then how many more.
    struct Section
    {
        QString symbol;
        // "12 websites"
        QString heading;
        QStringList lines;
        // Domains are drawn monospaced, application names not.
        bool monospaced = false;
        // "+12 more", only past kSectionLines entries (fixed English).
        std::optional<QString> overflow;

        friend bool operator==(const Section &, const Section &) = default;
    };

    QString id;
    QString title;
    QString subtitle;
    Tile tile;
    // The stored policy, for the badge.
    QString policy;

    // The detail area, in drawing order: lines, sections, then the empty text.
    QList<DetailLine> detailLines;
    QList<Section> sections;
    std::optional<QString> emptyText;

    // The question asked before the rule is deleted.
    QString deleteTitle;
    QString deleteMessage;
    // The confirmation's buttons; Delete also names the trash buttons.
    QString confirmCancelText;
    QString confirmDeleteText;

    friend bool operator==(const RuleRowContent &, const RuleRowContent &) = default;

    static RuleRowContent make(const BlockRule &rule, const BlockListLookup &blockList, const TextLookup &t);

    // The entries under the "macos" key; no other platform's are counted.
    static qsizetype applicationCount(const BlockRule &rule);
    static QString categoryIcon(const BlockRule &rule);
    static Tint categoryColor(const BlockRule &rule);
    // The policy's name; a policy without one ("flexible" too) as it stands.
    static QString policyDisplayName(const QString &policy, const TextLookup &t);
    // The user's name for the rule; without one (empty or blank), the name
    // the rule editor's summary gave it: the category's.
    static QString ruleTitle(const BlockRule &rule, const TextLookup &t);
    // "2 apps · 3 websites", or the custom text when the rule has neither.
    static QString ruleSubtitle(const BlockRule &rule, const TextLookup &t);
    // A section over entries with the counted noun's text.
    static Section section(const QString &symbol, const QStringList &entries, const QString &noun, bool monospaced);
};

} // namespace qm

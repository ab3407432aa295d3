/*
 * Builds the block screen's texts, picture and buttons from a request by fixed precedence rules. A
 * category found in kCategories beats the variant for both the subtitle and the picture. A
 * non-empty guardian message beats both for the subtitle, and a non-empty override beats both for
 * the picture. The title and primary button depend on the variant alone. make assembles
 * everything, adds the budget bar, tasks button and continue label only when their conditions
 * hold, and always fills in the bypass confirmation texts.
 */
#include "ViewModels/BlockModal/BlockScreenContent.h"

#include "Models/Vocabulary.h"

#include <QRegularExpression>

#include <algorithm>

namespace qm {

namespace {

using Names = std::array<const char *, 3>;

struct CategoryRow
{
    QLatin1StringView category;
    const char *messageKey;
    // Morning, afternoon and evening pictures, in the order timeBasedPick expects.
    Names illustrations;
};

// The categories the screen knows, with their message and pictures by time of
// day. Any other word (or none) falls through to the variant's own rules.
const CategoryRow kCategories[] = {
    {vocab::kCategoryGambling,
     trKey("blockScreenMotivation.gambling"),
     {"ill-piggy-bank", "ill-board-game", "ill-family-dinner"}},
    {vocab::kCategorySocialMedia,
     trKey("blockScreenMotivation.socialMedia"),
     {"ill-real-friends", "ill-coffee-chat", "ill-pet-walk"}},
    {vocab::kCategoryGaming, trKey("blockScreenMotivation.gaming"), {"ill-cycling", "ill-swimming", "ill-nature"}},
    {vocab::kCategoryAdult, trKey("blockScreenMotivation.adult"), {"ill-breathing", "ill-yoga", "ill-meditation"}},
    {vocab::kCategoryStreaming,
     trKey("blockScreenMotivation.streaming"),
     {"ill-painting", "ill-crafting", "ill-reading"}},
    {vocab::kCategoryShopping,
     trKey("blockScreenMotivation.shopping"),
     {"ill-gardening", "ill-tea-ceremony", "ill-volunteering"}},
    {vocab::kCategoryNews, trKey("blockScreenMotivation.news"), {"ill-sunrise", "ill-reading", "ill-sunset-bench"}},
};

// Null when the request has no category or one not in kCategories, which sends the caller on to
// its variant rules.
const CategoryRow *categoryRow(const std::optional<QString> &category)
{
    if (!category)
        return nullptr;
    for (const CategoryRow &row : kCategories) {
        // Exact and case-sensitive: the words are the backend's vocabulary.
        if (*category == row.category)
            return &row;
    }
    return nullptr;
}

bool isNonEmpty(const std::optional<QString> &text)
{
    // An empty message or override counts as absent, so it does not hide the rules after it.
    return text && !text->isEmpty();
}

QString titleFor(const BlockScreenRequest &r, const TextLookup &t)
{
    switch (r.variant) {
    case MacBlockVariant::App:
        // Only the app title names what was blocked; the other titles are fixed texts.
        return t(QString::fromLatin1(trKey("blockScreen.appBlocked")), {{QStringLiteral("appName"), r.appName}});
    case MacBlockVariant::Website:
        return t(QString::fromLatin1(trKey("blockScreen.siteBlocked")), {});
    case MacBlockVariant::Sleep:
        return t(QString::fromLatin1(trKey("blockScreen.sleepTime")), {});
    case MacBlockVariant::Family:
        return t(QString::fromLatin1(trKey("blockScreen.familyTime")), {});
    case MacBlockVariant::Budget:
        return t(QString::fromLatin1(trKey("blockScreenMotivation.budget")), {});
    }
    return {};
}

QString subtitleFor(const BlockScreenRequest &r, const TextLookup &t)
{
    const auto text = [&t](const char *key) { return t(QString::fromLatin1(key), {}); };
    // A guardian's own words replace every other subtitle, category messages included.
    if (isNonEmpty(r.guardianMessage))
        return *r.guardianMessage;
    if (const CategoryRow *row = categoryRow(r.category))
        return text(row->messageKey);
    switch (r.variant) {
    case MacBlockVariant::App:
        return text(trKey("blockScreenMotivation.genericApp"));
    case MacBlockVariant::Website:
        // The domain itself is never shown; its presence only adds the
        // "site blocked" line.
        if (r.domain)
            return text(trKey("blockScreen.siteBlocked")) + u'\n' + text(trKey("blockScreenMotivation.genericSite"));
        return text(trKey("blockScreenMotivation.genericSite"));
    case MacBlockVariant::Sleep:
        return text(trKey("blockScreenMotivation.sleep"));
    case MacBlockVariant::Family:
        return text(trKey("blockScreenMotivation.family"));
    case MacBlockVariant::Budget:
        return text(trKey("blockScreenMotivation.budget"));
    }
    return {};
}

const char *primaryButtonKey(MacBlockVariant variant)
{
    switch (variant) {
    case MacBlockVariant::Website:
        return trKey("blockScreen.goBack");
    case MacBlockVariant::Family:
        return trKey("blockScreenMotivation.gotIt");
    case MacBlockVariant::App:
    case MacBlockVariant::Sleep:
    case MacBlockVariant::Budget:
        break;
    }
    // App, sleep and budget screens share this label.
    return trKey("blockScreenMotivation.okUnderstand");
}

} // namespace

QString BlockScreenContent::timeBasedPick(const Names &names, int hour)
{
    // For example, hour 9 gives the first name, 14 the second, and 18 or 3 the third; any hour
    // outside 0 to 23 also gives the third.
    if (hour >= 6 && hour <= 11)
        return QString::fromLatin1(names[0]);
    if (hour >= 12 && hour <= 17)
        return QString::fromLatin1(names[1]);
    return QString::fromLatin1(names[2]);
}

QString BlockScreenContent::illustrationNameFor(const BlockScreenRequest &r, int hour)
{
    if (isNonEmpty(r.illustrationOverride))
        return *r.illustrationOverride;
    if (const CategoryRow *row = categoryRow(r.category))
        return timeBasedPick(row->illustrations, hour);
    switch (r.variant) {
    case MacBlockVariant::Sleep:
        return QStringLiteral("ill-sleeping");
    case MacBlockVariant::Family:
        return QStringLiteral("ill-family-dinner");
    case MacBlockVariant::App:
        // With no known category, app, website and budget screens still vary by hour, while sleep
        // and family screens always show the same picture.
        return timeBasedPick({"ill-nature", "ill-cycling", "ill-sunset-bench"}, hour);
    case MacBlockVariant::Website:
        return timeBasedPick({"ill-journaling", "ill-tea-ceremony", "ill-meditation"}, hour);
    case MacBlockVariant::Budget:
        return timeBasedPick({"ill-stretching", "ill-cleaning", "ill-studying"}, hour);
    }
    return {};
}

QString BlockScreenContent::symbolFor(MacBlockVariant variant)
{
    switch (variant) {
    case MacBlockVariant::App:
        return QStringLiteral("desktopcomputer");
    case MacBlockVariant::Website:
        return QStringLiteral("globe");
    case MacBlockVariant::Sleep:
        return QStringLiteral("moon.zzz.fill");
    case MacBlockVariant::Family:
        return QStringLiteral("figure.2.and.child.holdinghands");
    case MacBlockVariant::Budget:
        return QStringLiteral("hourglass");
    }
    return {};
}

bool BlockScreenContent::isIllustrationName(const QString &name)
{
    // Anchored on the whole text: "$" alone would let a trailing line feed through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("ill-[a-z0-9-]+")));
    // For example, ill-yoga passes, while Ill-Yoga, ill_yoga or a name with a slash fails.
    return pattern.match(name).hasMatch();
}

BlockScreenContent BlockScreenContent::make(const BlockScreenRequest &r, int hour, bool hasContinue, bool hasOpenTasks,
                                            const TextLookup &t)
{
    const auto text = [&t](const char *key) { return t(QString::fromLatin1(key), {}); };

    BlockScreenContent c;
    c.title = titleFor(r, t);
    c.subtitle = subtitleFor(r, t);
    c.primaryButtonText = text(primaryButtonKey(r.variant));
    c.illustrationName = illustrationNameFor(r, hour);
    c.symbolName = symbolFor(r.variant);
    // The schedule text is passed through untouched; an absent one stays absent.
    c.scheduleText = r.session;

    const bool isBudget = r.variant == MacBlockVariant::Budget;
    // A zero or negative total gives no bar at all.
    if (isBudget && r.budgetTotal > 0) {
        BudgetRow row;
        // Used over total, kept within 0 to 1: 30 of 60 gives 0.5, while 90 of 60 gives 1.5, drawn
        // as a full bar with the caption still reading 90m / 60m.
        row.fill = std::clamp(double(r.budgetUsed) / double(std::max(r.budgetTotal, 1)), 0.0, 1.0);
        row.text = QString::number(qint64(r.budgetUsed)) + QStringLiteral("m / ")
            + QString::number(qint64(r.budgetTotal)) + QStringLiteral("m ") + text(trKey("controller.used")).toLower();
        c.budgetRow = row;
    }

    if (isBudget && hasOpenTasks)
        c.tasksButtonText = text(trKey("blockScreen.completeTasksFirst"));

    // All three must hold: not a budget screen, the window has a continue action, and the request
    // allows a bypass.
    if (!isBudget && hasContinue && r.allowBypass) {
        ContinueLabel label;
        label.text = text(trKey("blockScreen.continue"));
        // A guardian message, even an empty one, means a guardian is watching.
        label.guardianNotified = r.guardianMessage.has_value();
        label.note = label.guardianNotified ? text(trKey("blockScreenMotivation.guardianNotified"))
                                            : text(trKey("blockScreen.streakWillBreak"));
        c.continueLabel = label;
    }

    // The confirmation texts are filled on every screen, whether or not a continue button exists.
    c.confirmTitle = text(trKey("common.confirm"));
    c.confirmMessage = text(trKey("blockScreenMotivation.streakBreakWarning"));
    c.confirmCancelText = text(trKey("common.cancel"));
    c.confirmContinueText = text(trKey("blockScreen.continue"));
    return c;
}

} // namespace qm

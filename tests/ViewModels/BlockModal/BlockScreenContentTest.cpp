/*
 * Checks how BlockScreenContent::make turns a block request, an hour and two flags into the block
 * screen's texts, picture, buttons and extra rows. Every text goes through keyLookup, which
 * returns the key with its parameters appended, so each expectation names the key and parameters
 * used rather than a translated phrase. One table covers how variant, category, guardian message,
 * picture override and bypass combine. Separate tests pin the hour ranges of timeBasedPick, the
 * budget tasks button and usage row, the schedule row, the symbol for each variant, and which
 * illustration names isIllustrationName accepts.
 */
#include "ViewModels/BlockModal/BlockScreenContent.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Shows which key (and parameters) each text came from: "key" or
// "key{name=value}".
QString keyLookup(const QString &key, const QHash<QString, QString> &params)
{
    // For example, key blockScreen.appBlocked with appName=Chat becomes
    // blockScreen.appBlocked{appName=Chat}, and a key with no parameters comes back unchanged.
    QString text = key;
    for (auto it = params.begin(); it != params.end(); ++it)
        text += u'{' + it.key() + u'=' + it.value() + u'}';
    return text;
}

std::optional<QString> none = std::nullopt;

std::optional<QString> some(const char *text)
{
    return QString::fromUtf8(text);
}

// Every request names the app "Chat", which is why app titles expect appName=Chat. Category and
// guardian message are optional; all other fields keep their defaults unless a with… helper
// changes them.
BlockScreenRequest request(MacBlockVariant variant, std::optional<QString> category = std::nullopt,
                           std::optional<QString> guardianMessage = std::nullopt)
{
    BlockScreenRequest r;
    r.variant = variant;
    r.appName = QStringLiteral("Chat");
    r.category = std::move(category);
    r.guardianMessage = std::move(guardianMessage);
    return r;
}

// Which continue label a row expects: none, the streak warning, or the note that the guardian is
// told.
enum class Note { None, Streak, Guardian };

struct ContentCase
{
    const char *name;
    BlockScreenRequest request;
    int hour;
    const char *title;
    const char *subtitle;
    const char *primary;
    const char *illustration;
    Note note;
    // Rows that don't list these flags get a continue action and no open tasks.
    bool hasContinue = true;
    bool hasOpenTasks = false;
};

BlockScreenRequest withDomain(BlockScreenRequest r, std::optional<QString> domain)
{
    r.domain = std::move(domain);
    return r;
}

BlockScreenRequest withOverride(BlockScreenRequest r, std::optional<QString> name)
{
    r.illustrationOverride = std::move(name);
    return r;
}

BlockScreenRequest withoutBypass(BlockScreenRequest r)
{
    r.allowBypass = false;
    return r;
}

using V = MacBlockVariant;

} // namespace

TEST(BlockScreenContent, TextsPictureAndButtonsFollowVariantCategoryAndGuardian)
{
    // The rows show the precedence rules. The category replaces the subtitle and picture but never
    // the title. A guardian message replaces the subtitle exactly as written, while an empty one
    // falls back to the category text but still notifies the guardian. A non-empty picture
    // override beats both category and variant, even for a name with no drawing. Category words
    // match only in exact case, and "custom" is not one. A budget screen, a screen with bypass off
    // and a screen without a continue action all lack the continue label.
    const ContentCase cases[] = {
        {"app in the morning", request(V::App), 9, "blockScreen.appBlocked{appName=Chat}",
         "blockScreenMotivation.genericApp", "blockScreenMotivation.okUnderstand", "ill-nature", Note::Streak},
        {"app in the afternoon", request(V::App), 14, "blockScreen.appBlocked{appName=Chat}",
         "blockScreenMotivation.genericApp", "blockScreenMotivation.okUnderstand", "ill-cycling", Note::Streak},
        {"website with its domain", withDomain(request(V::Website), some("example.com")), 9, "blockScreen.siteBlocked",
         "blockScreen.siteBlocked\nblockScreenMotivation.genericSite", "blockScreen.goBack", "ill-journaling",
         Note::Streak},
        {"website without a domain", request(V::Website), 20, "blockScreen.siteBlocked",
         "blockScreenMotivation.genericSite", "blockScreen.goBack", "ill-meditation", Note::Streak},
        {"website at teatime", request(V::Website), 15, "blockScreen.siteBlocked", "blockScreenMotivation.genericSite",
         "blockScreen.goBack", "ill-tea-ceremony", Note::Streak},
        {"sleep", request(V::Sleep), 23, "blockScreen.sleepTime", "blockScreenMotivation.sleep",
         "blockScreenMotivation.okUnderstand", "ill-sleeping", Note::Streak},
        {"sleep of a game: category wins message and picture, not title", request(V::Sleep, some("gaming")), 14,
         "blockScreen.sleepTime", "blockScreenMotivation.gaming", "blockScreenMotivation.okUnderstand", "ill-swimming",
         Note::Streak},
        {"family", request(V::Family), 10, "blockScreen.familyTime", "blockScreenMotivation.family",
         "blockScreenMotivation.gotIt", "ill-family-dinner", Note::Streak},
        {"budget: never a continue button", request(V::Budget), 13, "blockScreenMotivation.budget",
         "blockScreenMotivation.budget", "blockScreenMotivation.okUnderstand", "ill-cleaning", Note::None, true, true},
        {"budget at night", request(V::Budget), 2, "blockScreenMotivation.budget", "blockScreenMotivation.budget",
         "blockScreenMotivation.okUnderstand", "ill-studying", Note::None},
        {"budget of a shopping site", request(V::Budget, some("shopping")), 7, "blockScreenMotivation.budget",
         "blockScreenMotivation.shopping", "blockScreenMotivation.okUnderstand", "ill-gardening", Note::None},
        {"website of a news site", request(V::Website, some("news")), 19, "blockScreen.siteBlocked",
         "blockScreenMotivation.news", "blockScreen.goBack", "ill-sunset-bench", Note::Streak},
        {"gambling", request(V::App, some("gambling")), 8, "blockScreen.appBlocked{appName=Chat}",
         "blockScreenMotivation.gambling", "blockScreenMotivation.okUnderstand", "ill-piggy-bank", Note::Streak},
        {"social media", request(V::App, some("social_media")), 12, "blockScreen.appBlocked{appName=Chat}",
         "blockScreenMotivation.socialMedia", "blockScreenMotivation.okUnderstand", "ill-coffee-chat", Note::Streak},
        {"adult", request(V::App, some("adult")), 0, "blockScreen.appBlocked{appName=Chat}",
         "blockScreenMotivation.adult", "blockScreenMotivation.okUnderstand", "ill-meditation", Note::Streak},
        {"streaming", request(V::App, some("streaming")), 17, "blockScreen.appBlocked{appName=Chat}",
         "blockScreenMotivation.streaming", "blockScreenMotivation.okUnderstand", "ill-crafting", Note::Streak},
        {"category words are case-sensitive", request(V::App, some("Gaming")), 9,
         "blockScreen.appBlocked{appName=Chat}", "blockScreenMotivation.genericApp",
         "blockScreenMotivation.okUnderstand", "ill-nature", Note::Streak},
        {"custom is not a screen category", request(V::Website, some("custom")), 9, "blockScreen.siteBlocked",
         "blockScreenMotivation.genericSite", "blockScreen.goBack", "ill-journaling", Note::Streak},
        {"guardian message replaces the motivation",
         request(V::App, some("gaming"), some("Homework first, then games.")), 9,
         "blockScreen.appBlocked{appName=Chat}", "Homework first, then games.", "blockScreenMotivation.okUnderstand",
         "ill-cycling", Note::Guardian},
        {"empty guardian message: category text, guardian still told", request(V::App, some("social_media"), some("")),
         9, "blockScreen.appBlocked{appName=Chat}", "blockScreenMotivation.socialMedia",
         "blockScreenMotivation.okUnderstand", "ill-real-friends", Note::Guardian},
        {"guardian message shown as it stands", request(V::Sleep, none, some("<b>{{appName}}</b>")), 23,
         "blockScreen.sleepTime", "<b>{{appName}}</b>", "blockScreenMotivation.okUnderstand", "ill-sleeping",
         Note::Guardian},
        {"guardian's picture wins over category and variant",
         withOverride(request(V::Sleep, some("gaming")), some("ill-yoga")), 3, "blockScreen.sleepTime",
         "blockScreenMotivation.gaming", "blockScreenMotivation.okUnderstand", "ill-yoga", Note::Streak},
        {"guardian's picture kept even when it names no file", withOverride(request(V::App), some("ill-not-drawn")), 9,
         "blockScreen.appBlocked{appName=Chat}", "blockScreenMotivation.genericApp",
         "blockScreenMotivation.okUnderstand", "ill-not-drawn", Note::Streak},
        {"empty guardian picture is no choice", withOverride(request(V::App), some("")), 9,
         "blockScreen.appBlocked{appName=Chat}", "blockScreenMotivation.genericApp",
         "blockScreenMotivation.okUnderstand", "ill-nature", Note::Streak},
        {"no bypass: no continue button", withoutBypass(request(V::App, none, some("Hi"))), 9,
         "blockScreen.appBlocked{appName=Chat}", "Hi", "blockScreenMotivation.okUnderstand", "ill-nature", Note::None},
        {"no continue action: no continue button", request(V::App), 9, "blockScreen.appBlocked{appName=Chat}",
         "blockScreenMotivation.genericApp", "blockScreenMotivation.okUnderstand", "ill-nature", Note::None, false},
    };
    for (const ContentCase &c : cases) {
        SCOPED_TRACE(c.name);
        const BlockScreenContent content
            = BlockScreenContent::make(c.request, c.hour, c.hasContinue, c.hasOpenTasks, keyLookup);
        EXPECT_EQ(content.title, QString::fromUtf8(c.title));
        EXPECT_EQ(content.subtitle, QString::fromUtf8(c.subtitle));
        EXPECT_EQ(content.primaryButtonText, QString::fromUtf8(c.primary));
        EXPECT_EQ(content.illustrationName, QString::fromUtf8(c.illustration));
        // Streak and Guardian rows both expect the same continue text. They differ only in
        // guardianNotified and in which note is shown.
        switch (c.note) {
        case Note::None:
            EXPECT_FALSE(content.continueLabel.has_value());
            break;
        case Note::Streak:
        case Note::Guardian:
            ASSERT_TRUE(content.continueLabel.has_value());
            EXPECT_EQ(content.continueLabel->text, QStringLiteral("blockScreen.continue"));
            EXPECT_EQ(content.continueLabel->guardianNotified, c.note == Note::Guardian);
            EXPECT_EQ(content.continueLabel->note,
                      c.note == Note::Guardian ? QStringLiteral("blockScreenMotivation.guardianNotified")
                                               : QStringLiteral("blockScreen.streakWillBreak"));
            break;
        }
        // The tasks button appears only on a budget screen whose request reports open tasks.
        EXPECT_EQ(content.tasksButtonText.has_value(), c.request.variant == V::Budget && c.hasOpenTasks);
        // The confirmation is the same for every screen.
        EXPECT_EQ(content.confirmTitle, QStringLiteral("common.confirm"));
        EXPECT_EQ(content.confirmMessage, QStringLiteral("blockScreenMotivation.streakBreakWarning"));
        EXPECT_EQ(content.confirmCancelText, QStringLiteral("common.cancel"));
        EXPECT_EQ(content.confirmContinueText, QStringLiteral("blockScreen.continue"));
    }
}

// Hours 6 to 11 pick the first name, 12 to 17 the second, and 18 through midnight to 5 the third.
// Both ends of each range are checked.
TEST(BlockScreenContent, HourBoundariesPickMorningAfternoonOrEvening)
{
    const std::array<const char *, 3> names{"first", "second", "third"};
    const struct
    {
        int hour;
        const char *picked;
    } cases[] = {
        {0, "third"},   {5, "third"},   {6, "first"},  {11, "first"},
        {12, "second"}, {17, "second"}, {18, "third"}, {23, "third"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BlockScreenContent::timeBasedPick(names, c.hour), QString::fromUtf8(c.picked)) << "hour " << c.hour;
    }
}

TEST(BlockScreenContent, BudgetTasksButtonOnlyOnBudgetScreens)
{
    // With both the continue action and open tasks available, only Budget gets the tasks button,
    // and only Budget lacks the continue label.
    for (V variant : {V::App, V::Website, V::Sleep, V::Family, V::Budget}) {
        const BlockScreenContent content = BlockScreenContent::make(request(variant), 9, true, true, keyLookup);
        EXPECT_EQ(content.tasksButtonText.has_value(), variant == V::Budget);
        EXPECT_EQ(content.continueLabel.has_value(), variant != V::Budget);
    }
    const BlockScreenContent budget = BlockScreenContent::make(request(V::Budget), 9, true, true, keyLookup);
    EXPECT_EQ(budget.tasksButtonText, QStringLiteral("blockScreen.completeTasksFirst"));
}

TEST(BlockScreenContent, BudgetRowShowsUsedOfTotalOnBudgetScreensWithALimit)
{
    // fill is used divided by total, capped at 1.0: 30 of 60 gives 0.5, and 90 of 60 gives 1.0
    // while the text still says 90m. A total of 0, or any screen other than Budget, gives no row
    // at all.
    const struct
    {
        const char *name;
        V variant;
        int used, total;
        std::optional<double> fill;
        const char *text;
    } cases[] = {
        {"half used", V::Budget, 30, 60, 0.5, "30m / 60m used"},
        {"over the limit fills the bar", V::Budget, 90, 60, 1.0, "90m / 60m used"},
        {"nothing used", V::Budget, 0, 45, 0.0, "0m / 45m used"},
        {"no limit: no row", V::Budget, 30, 0, std::nullopt, ""},
        {"only the budget screen has a row", V::App, 30, 60, std::nullopt, ""},
    };
    // The caption word is lower-cased whatever the table says.
    const auto lookup = [](const QString &key, const QHash<QString, QString> &params) {
        // Answers the caption key with a capitalised "Used", so the expected "used" in the row
        // text shows that make lower-cases the caption.
        return key == QStringLiteral("controller.used") ? QStringLiteral("Used") : keyLookup(key, params);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BlockScreenRequest r = request(c.variant);
        r.budgetUsed = c.used;
        r.budgetTotal = c.total;
        const BlockScreenContent content = BlockScreenContent::make(r, 9, true, true, lookup);
        ASSERT_EQ(content.budgetRow.has_value(), c.fill.has_value());
        if (c.fill) {
            EXPECT_DOUBLE_EQ(content.budgetRow->fill, *c.fill);
            EXPECT_EQ(content.budgetRow->text, QString::fromUtf8(c.text));
        }
    }
}

// scheduleText is present exactly when the request names a session, even an empty one, and the
// session text is passed through unchanged, markup included.
TEST(BlockScreenContent, ScheduleRowWheneverASessionIsNamed)
{
    BlockScreenRequest r = request(V::App);
    EXPECT_FALSE(BlockScreenContent::make(r, 9, true, false, keyLookup).scheduleText.has_value());
    r.session = QString();
    EXPECT_EQ(BlockScreenContent::make(r, 9, true, false, keyLookup).scheduleText, QString());
    r.session = QStringLiteral("<i>Evening</i> focus");
    EXPECT_EQ(BlockScreenContent::make(r, 9, true, false, keyLookup).scheduleText,
              QStringLiteral("<i>Evening</i> focus"));
}

TEST(BlockScreenContent, SymbolPerVariant)
{
    const struct
    {
        V variant;
        const char *symbol;
    } cases[] = {
        {V::App, "desktopcomputer"}, {V::Website, "globe"},
        {V::Sleep, "moon.zzz.fill"}, {V::Family, "figure.2.and.child.holdinghands"},
        {V::Budget, "hourglass"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BlockScreenContent::symbolFor(c.variant), QString::fromUtf8(c.symbol));
}

// Going by the table, a name is accepted only when it is "ill-" followed by at least one
// lower-case ASCII letter, digit or hyphen. Upper case, a file extension, slashes, whitespace, a
// non-ASCII letter or a leading colon are all refused.
TEST(BlockScreenContent, OnlyPlainIllustrationNamesAreLookedUp)
{
    const struct
    {
        const char *name;
        bool accepted;
    } cases[] = {
        {"ill-nature", true},
        {"ill-sunset-bench", true},
        {"ill-2024-x", true},
        {"ill-", false},
        {"", false},
        {"nature", false},
        {"ILL-nature", false},
        {"ill-Nature", false},
        {"ill-nature.webp", false},
        {"ill-../../../etc/passwd", false},
        {"ill-a/b", false},
        {"ill-nature\n", false},
        {" ill-nature", false},
        {"ill-café", false},
        {":/ill-nature", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BlockScreenContent::isIllustrationName(QString::fromUtf8(c.name)), c.accepted) << c.name;
}

/*
 * Turns the rule sheet's input into what both steps show, and decides what Create may send and
 * sends. make reads the whole input on every call: the category grid, the mode tabs, the app
 * picker and the websites editor with its invalid lines. maySend, domainList and body read only
 * the mode that is shown, so text typed in a hidden mode stays in the input but is neither judged
 * nor sent.
 */
#include "ViewModels/GuardianDashboardView/GuardianRuleSheetContent.h"

#include "Platform/Text.h"
#include "ViewModels/SettingsTabs/ChosenApps.h"
#include "ViewModels/SettingsTabs/WebsiteList.h"
#include "ViewModels/UserErrorText.h"

#include <algorithm>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

// One grid cell's look: its category key, the symbol name and the text key of its label.
struct CategoryLook
{
    QLatin1StringView key;
    const char *symbol;
    const char *titleKey;
};

// The grid's cells, in the editor's category order.
const CategoryLook &categoryLook(QLatin1StringView key)
{
    static const CategoryLook looks[] = {
        {vocab::kCategorySocialMedia, "bubble.left.and.bubble.right.fill", "onboarding.categories.socialMedia"},
        {vocab::kCategoryGaming, "gamecontroller.fill", "onboarding.categories.games"},
        {vocab::kCategoryStreaming, "play.tv.fill", "onboarding.categories.entertainment"},
        {vocab::kCategoryGambling, "dice.fill", "onboarding.categories.gambling"},
        {vocab::kCategoryShopping, "bag.fill", "onboarding.categories.shopping"},
        {vocab::kCategoryAdult, "eye.slash.fill", "onboarding.categories.adult"},
        {vocab::kCategoryNews, "newspaper.fill", "onboarding.categories.news"},
        {vocab::kCategoryCustom, "lock.shield.fill", "onboarding.categories.custom"},
    };
    // There is no not-found branch, so every key passed in must have an entry in this table.
    return *std::find_if(std::begin(looks), std::end(looks), [key](const CategoryLook &l) { return l.key == key; });
}

// Treats LF, VT, FF, CR, NEL and the Unicode line and paragraph separators as line breaks, so
// websites pasted with any of these endings still split into lines.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

} // namespace

GuardianRuleSheetContent GuardianRuleSheetContent::make(const GuardianRuleSheetInput &in, const TextLookup &t)
{
    GuardianRuleSheetContent c;
    c.step = in.step;
    // The step bar fills as many bars as the current step, so step 2 fills both.
    c.filledSteps = in.step;

    c.categoryTitle = t(u"desktop.createRule.step1Title"_s);
    c.categoryDescription = t(u"desktop.createRule.step1Desc"_s);
    for (const QLatin1StringView key : vocab::kCategoryEditorOrder) {
        const CategoryLook &look = categoryLook(key);
        c.categories << Category{key, QString::fromLatin1(look.symbol), t(QString::fromLatin1(look.titleKey)),
                                 in.selectedCategory == key};
    }
    c.showsCustomName = in.selectedCategory == vocab::kCategoryCustom;
    c.customNamePlaceholder = t(u"onboarding.categories.custom"_s);
    c.cancelTitle = t(u"common.cancel"_s);
    c.nextTitle = t(u"common.next"_s);

    c.contentTitle = t(u"desktop.createRule.step2Title"_s);
    c.modes = {
        Mode{GuardianRuleSheetInput::kModeApps, u"app.fill"_s, t(u"desktop.quickBlock.apps"_s),
             in.blockMode == GuardianRuleSheetInput::kModeApps},
        Mode{GuardianRuleSheetInput::kModeDomains, u"globe"_s, t(u"desktop.quickBlock.websites"_s),
             in.blockMode == GuardianRuleSheetInput::kModeDomains},
    };
    c.showsApps = in.blockMode == GuardianRuleSheetInput::kModeApps;
    // The picker is built from the number of chosen apps alone; the search text plays no part
    // here.
    c.picker = AppPickerContent::make(in.selectedApps.size(), t);
    // Only the mode shown is sent, so only its lines are judged.
    const bool sendsWebsites = in.blockMode == GuardianRuleSheetInput::kModeDomains;
    // In the apps mode an empty text is parsed, so no line is marked and no websites error is
    // shown for text that will not be sent.
    const WebsiteList websites = WebsiteList::parse(sendsWebsites ? in.customDomains : QString());
    c.invalidWebsiteLines = websites.invalidLines;
    c.websitesError = websites.problem(t);
    c.backTitle = t(u"common.back"_s);
    c.createTitle = in.isCreating ? t(u"common.creating"_s) : t(u"desktop.protection.addRule"_s);
    c.createSymbol = in.isCreating ? QString() : u"checkmark"_s;
    // Never held off by a line that is no website: Create pressed over it
    // leads back to the line.
    c.createEnabled = !in.isCreating;
    c.failure = in.failure;
    if (c.failure)
        c.failureText = userErrorText(c.failure, t);
    return c;
}

bool GuardianRuleSheetContent::maySend(const GuardianRuleSheetInput &in)
{
    // The apps mode always may send; in the websites mode every line of the text must parse as a
    // website.
    return in.blockMode != GuardianRuleSheetInput::kModeDomains || WebsiteList::parse(in.customDomains).isValid();
}

QStringList GuardianRuleSheetContent::domainList(const QString &text)
{
    QStringList domains;
    qsizetype start = 0;
    // i runs to text.size() inclusive, so the last piece is flushed even without a trailing break.
    // For "a.com\r\n b.com " the pieces are "a.com", "" between CR and LF, and "b.com" after
    // trimming, which gives ["a.com", "b.com"].
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        const QString piece = trimBlanks(text.mid(start, i - start));
        if (!piece.isEmpty())
            domains << piece;
        // The next piece starts just past the break, which is one character because each break
        // character is handled on its own.
        start = i + 1;
    }
    return domains;
}

CreateGuardianRuleBody GuardianRuleSheetContent::body(const GuardianRuleSheetInput &in)
{
    CreateGuardianRuleBody body;
    body.category = in.selectedCategory;
    if (in.selectedCategory == vocab::kCategoryCustom)
        body.customName = in.customName;
    // A new rule is always sent switched on.
    body.enabled = true;
    if (in.blockMode == GuardianRuleSheetInput::kModeDomains)
        body.customDomains = domainList(in.customDomains);

    // Apps go only under the macOS key, and the key is left out entirely when no app is chosen, so
    // the apps mode with nothing chosen sends neither apps nor websites.
    if (in.blockMode == GuardianRuleSheetInput::kModeApps && !in.selectedApps.isEmpty()) {
        body.customApps.insert(QString(vocab::kPlatformMacos),
                               ChosenApps::inCatalogueOrder(in.installedApps, in.selectedApps));
    }
    return body;
}

} // namespace qm

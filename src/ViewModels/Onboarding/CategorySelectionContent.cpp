#include "ViewModels/Onboarding/CategorySelectionContent.h"

#include "Models/Vocabulary.h"

#include <array>

namespace qm {

namespace {

struct Category
{
    const char *symbol;
    const char *nameKey;
};

// In the order of vocab::kCategoryOnboardingOrder; "gaming" is named by the
// games key and "streaming" by the entertainment key.
constexpr std::array<Category, 7> kCategories{{
    {"bubble.left.and.bubble.right.fill", trKey("onboarding.categories.socialMedia")},
    {"gamecontroller.fill", trKey("onboarding.categories.games")},
    {"play.tv.fill", trKey("onboarding.categories.entertainment")},
    {"dice.fill", trKey("onboarding.categories.gambling")},
    {"bag.fill", trKey("onboarding.categories.shopping")},
    {"eye.slash.fill", trKey("onboarding.categories.adult")},
    {"newspaper.fill", trKey("onboarding.categories.news")},
}};
static_assert(kCategories.size() == vocab::kCategoryOnboardingOrder.size());

} // namespace

CategorySelectionContent CategorySelectionContent::make(const OnboardingSelection &selection, const TextLookup &t)
{
    CategorySelectionContent content;
    content.title = t(QString::fromLatin1(trKey("onboarding.categories.title")));
    content.subtitle = t(QString::fromLatin1(trKey("onboarding.categories.subtitle")));
    for (std::size_t i = 0; i < kCategories.size(); ++i) {
        const QString id(vocab::kCategoryOnboardingOrder[i]);
        content.cells.append({id, QString::fromLatin1(kCategories[i].symbol),
                              t(QString::fromLatin1(kCategories[i].nameKey)),
                              selection.selectedCategories.contains(id)});
    }
    // The count is the set's size: an id the table does not list counts too.
    const auto count = selection.selectedCategories.size();
    content.continueButton
        = {t(QString::fromLatin1(trKey("common.continue"))) + QStringLiteral(" (") + QString::number(count) + u')',
           count > 0, count > 0};
    return content;
}

} // namespace qm

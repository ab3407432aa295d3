/*
 * Builds the profile page with one row per user type. Each type is paired by index with a symbol
 * and a label key. A row is selected when its id equals the chosen type, and the continue button
 * is usable only once some type is chosen.
 */
#include "ViewModels/Onboarding/UserProfileContent.h"

#include "Models/Vocabulary.h"

#include <array>

namespace qm {

namespace {

struct Profile
{
    const char *symbol;
    const char *labelKey;
};

// In the order of vocab::kUserTypes.
constexpr std::array<Profile, 5> kProfiles{{
    {"graduationcap.fill", trKey("onboarding.profile.student")},
    {"briefcase.fill", trKey("onboarding.profile.professional")},
    {"figure.2.and.child.holdinghands", trKey("onboarding.profile.parent")},
    {"bolt.heart.fill", trKey("onboarding.profile.addict")},
    {"leaf.fill", trKey("onboarding.profile.healthy")},
}};
// Rows pair kProfiles[i] with vocab::kUserTypes[i]. This stops the build if the two differ in
// length, but it cannot check that their orders agree.
static_assert(kProfiles.size() == vocab::kUserTypes.size());

} // namespace

UserProfileContent UserProfileContent::make(const OnboardingSelection &selection, const TextLookup &t)
{
    UserProfileContent content;
    content.title = t(QString::fromLatin1(trKey("onboarding.profile.title")));
    content.subtitle = t(QString::fromLatin1(trKey("onboarding.profile.subtitle")));
    for (std::size_t i = 0; i < kProfiles.size(); ++i) {
        const QString id(vocab::kUserTypes[i]);
        content.rows.append({id, QString::fromLatin1(kProfiles[i].symbol),
                             t(QString::fromLatin1(kProfiles[i].labelKey)), selection.userType == id});
    }
    // An empty userType means nothing is chosen. A non-empty type that matches no row still
    // enables continue.
    const bool chosen = !selection.userType.isEmpty();
    content.continueButton = {t(QString::fromLatin1(trKey("common.continue"))), chosen, chosen};
    return content;
}

} // namespace qm

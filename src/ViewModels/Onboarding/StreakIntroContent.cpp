/*
 * Builds the streak introduction from a fixed table of seven milestones. Each name is looked up
 * through the text lookup, and each day count is joined to one shared days word.
 */
#include "ViewModels/Onboarding/StreakIntroContent.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

StreakIntroContent StreakIntroContent::make(const TextLookup &t)
{
    struct Entry
    {
        const char *illustration;
        const char *key;
        int days;
    };
    // Each entry pairs an illustration name, a text key and a day count. The table's order is the
    // ladder's order, with days rising from 7 to 365.
    static constexpr Entry kMilestones[] = {
        {"ill-streak-sprout", "streak.milestone.sprout", 7},
        {"ill-streak-sapling", "streak.milestone.sapling", 14},
        {"ill-streak-tree", "streak.milestone.tree", 30},
        {"ill-streak-mountain", "streak.milestone.mountain", 60},
        {"ill-streak-star", "streak.milestone.star", 90},
        {"ill-streak-diamond", "streak.milestone.diamond", 180},
        {"ill-streak-champion", "streak.milestone.champion", 365},
    };

    StreakIntroContent c;
    c.title = t(u"onboarding.streak.title"_s);
    c.subtitle = t(u"onboarding.streak.subtitle"_s);
    // Looked up once and reused for every entry. For the 7-day entry the text is "7", a space,
    // then this word.
    const QString days = t(u"common.days"_s);
    for (const Entry &entry : kMilestones) {
        c.milestones.append({QString::fromLatin1(entry.illustration), t(QString::fromLatin1(entry.key)), entry.days,
                             QString::number(entry.days) + u' ' + days});
    }
    c.continueTitle = t(u"common.continue"_s);
    return c;
}

} // namespace qm

/*
 * Fills the motivation graph page's texts in one pass from the TextLookup; nothing is cached, so
 * each call looks every key up again.
 */
#include "ViewModels/Onboarding/MotivationGraphContent.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

MotivationGraphContent MotivationGraphContent::make(const TextLookup &t)
{
    MotivationGraphContent c;
    c.title = t(u"onboarding.motivation.title"_s);
    c.subtitle = t(u"onboarding.motivation.subtitle"_s);
    c.productivity = t(u"onboarding.motivation.productivity"_s);
    c.screenTime = t(u"onboarding.motivation.screenTime"_s);
    // Written in rather than looked up, so the rising curve's label stays the same in every
    // language.
    c.productName = u"Quillmoor"_s;
    c.addicts = t(u"onboarding.motivation.addicts"_s);
    c.focusedLegend = t(u"onboarding.motivation.focused"_s);
    c.distractedLegend = t(u"onboarding.motivation.distracted"_s);
    c.message = t(u"onboarding.motivation.message"_s);
    c.continueTitle = t(u"common.continue"_s);
    return c;
}

} // namespace qm

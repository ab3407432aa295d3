/*
 * Builds the content of the two pages that share one layout: invite and earn each fill a fresh
 * InviteEarnContent with their own symbol, tint, texts and main-button look, and every text comes
 * from the given TextLookup.
 */
#include "ViewModels/Onboarding/InviteEarnContent.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

InviteEarnContent InviteEarnContent::invite(const TextLookup &t)
{
    InviteEarnContent c;
    c.symbol = u"person.2.fill"_s;
    c.tint = Tint::accent;
    c.title = t(u"onboarding.invite.title"_s);
    c.description = t(u"onboarding.invite.description"_s);
    c.mainTitle = t(u"common.continue"_s);
    c.mainIsGradient = false;
    c.skipTitle = t(u"desktop.permissions.skipForNow"_s);
    return c;
}

InviteEarnContent InviteEarnContent::earn(const TextLookup &t)
{
    InviteEarnContent c;
    c.symbol = u"dollarsign.circle.fill"_s;
    c.tint = Tint::success;
    c.title = t(u"onboarding.earn.title"_s);
    c.commission = t(u"onboarding.earn.commission"_s);
    c.description = t(u"onboarding.earn.description"_s);
    c.mainTitle = t(u"onboarding.earn.join"_s);
    // Both pages use the same skip text, so the main button is the only control whose title and
    // look differ between them.
    c.mainIsGradient = true;
    c.skipTitle = t(u"desktop.permissions.skipForNow"_s);
    return c;
}

} // namespace qm

#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Shared/Tint.h"

#include <QString>

namespace qm {

// What the invite page and the earn page show: they share one layout and
// differ in symbol, colour, texts and main button.
struct InviteEarnContent
{
    QString symbol;
    Tint tint = Tint::accent;
    QString title;
    // The earn page's commission line; empty on the invite page.
    QString commission;
    QString description;
    QString mainTitle;
    // The earn page's join button is the gradient call to action; the
    // invite page's Continue is a plain primary button.
    bool mainIsGradient = false;
    QString skipTitle;

    static InviteEarnContent invite(const TextLookup &text);
    static InviteEarnContent earn(const TextLookup &text);
};

} // namespace qm

#pragma once

#include "Services/BrowserAccessProbe.h"
#include "Services/TextLookup.h"

#include <QString>

namespace qm {

// What the screens say about the website screen's reach: whether the
// running browser can be read now, and what a user or administrator does
// so that it can.
struct BrowserAccessLines
{
    // "Chromium is running and its tabs can be read now"; empty before the
    // first look.
    QString status;
    // What to switch on; empty while the browser can be read.
    QString howTo;

    bool operator==(const BrowserAccessLines &) const = default;

    static BrowserAccessLines make(const BrowserAccess &access, const TextLookup &t);
};

} // namespace qm

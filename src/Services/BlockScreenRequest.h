#pragma once

#include "Services/MacBlockVariant.h"

#include <QString>

#include <optional>

namespace qm {

// Everything a block screen shows, as the monitor hands it to the window.
struct BlockScreenRequest
{
    MacBlockVariant variant = MacBlockVariant::App;
    // The blocked application's display name; for a website, the browser's.
    QString appName;
    // The blocked site, for the website variant.
    std::optional<QString> domain;
    // The name of the blocking schedule in force.
    std::optional<QString> session;
    // The blocked item's category word ("social_media", "gaming", ...).
    std::optional<QString> category;
    // The guardian's message; present-but-empty still counts as a guardian
    // being told of a bypass.
    std::optional<QString> guardianMessage;
    // The illustration the guardian chose.
    std::optional<QString> illustrationOverride;
    // The screen may offer to continue anyway.
    bool allowBypass = true;
    // Today's budget in minutes, for the budget variant's bar; both 0 for every
    // other variant (the bar is then hidden).
    int budgetUsed = 0;
    int budgetTotal = 0;

    friend bool operator==(const BlockScreenRequest &, const BlockScreenRequest &) = default;
};

} // namespace qm

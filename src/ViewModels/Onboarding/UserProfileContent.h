#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/OnboardingContinue.h"
#include "ViewModels/Onboarding/OnboardingSelection.h"

#include <QList>
#include <QString>

namespace qm {

// The profile page: which kind of user the person is, one row each.
struct UserProfileContent
{
    struct Row
    {
        QString id; // the user type stored
        QString symbol;
        QString label;
        bool selected = false;
        bool operator==(const Row &) const = default;
    };

    QString title;
    QString subtitle;
    QList<Row> rows;
    // Usable once a row is chosen.
    OnboardingContinue continueButton;

    static UserProfileContent make(const OnboardingSelection &selection, const TextLookup &t);
};

} // namespace qm

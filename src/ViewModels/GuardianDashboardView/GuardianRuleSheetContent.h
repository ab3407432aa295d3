#pragma once

#include "Models/CreateGuardianRuleBody.h"
#include "Models/Vocabulary.h"
#include "Services/InstalledApp.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/AppPickerContent.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace qm {

// What a guardian has chosen so far in the rule sheet's two steps. Nothing
// is reset when moving between the steps or the modes: only the mode shown
// at Create decides what is sent.
struct GuardianRuleSheetInput
{
    static constexpr QLatin1StringView kModeApps = QLatin1StringView("apps");
    static constexpr QLatin1StringView kModeDomains = QLatin1StringView("domains");

    int step = 1;
    QString selectedCategory = vocab::kCategoryPreselected;
    QString customName;
    QString blockMode = kModeApps;
    // The websites as typed, one per line.
    QString customDomains;
    QList<InstalledApp> installedApps;
    QSet<QString> selectedApps;
    QString appSearchText;
    // From Create until the backend has answered.
    bool isCreating = false;
    // Why the last Create failed; cleared by the next one.
    std::exception_ptr failure;
};

// What the guardian rule sheet shows at each step, and the body it sends.
struct GuardianRuleSheetContent
{
    struct Category
    {
        QString key;
        QString symbol;
        QString label;
        bool chosen = false;
        friend bool operator==(const Category &, const Category &) = default;
    };
    struct Mode
    {
        QString key;
        QString symbol;
        QString label;
        bool current = false;
        friend bool operator==(const Mode &, const Mode &) = default;
    };

    int step = 1;
    // Bars of the step bar drawn in the accent.
    int filledSteps = 1;

    // Step 1
    QString categoryTitle;
    QString categoryDescription;
    QList<Category> categories;
    bool showsCustomName = false;
    QString customNamePlaceholder;
    QString cancelTitle;
    QString nextTitle;

    // Step 2
    QString contentTitle;
    QList<Mode> modes;
    // The application picker in "apps", the websites editor otherwise.
    bool showsApps = true;
    AppPickerContent picker;
    // The websites lines that are no website, marked in the editor (by the
    // editor's line index), and why, under it. A rule with such a line would
    // look in force on the other user's computer while it blocks nothing.
    QList<int> invalidWebsiteLines;
    std::optional<QString> websitesError;
    QString backTitle;
    QString createTitle;
    // Empty while creating.
    QString createSymbol;
    // Off only while creating; whether Create sends is maySend's to say.
    bool createEnabled = true;

    // Shown above the buttons: the failure, and its words.
    std::exception_ptr failure;
    std::optional<QString> failureText;

    friend bool operator==(const GuardianRuleSheetContent &, const GuardianRuleSheetContent &) = default;

    static GuardianRuleSheetContent make(const GuardianRuleSheetInput &input, const TextLookup &t);

    // Whether Create may send the rule: in the websites mode every line is a
    // website (a line that is no website is marked and named instead). The
    // applications mode sends no website, so its lines play no part.
    static bool maySend(const GuardianRuleSheetInput &input);

    // The websites text as a list: split at every line break (a CR LF pair
    // leaves an empty piece between), blanks trimmed from each piece, empty
    // pieces dropped; order, duplicates and letter case kept.
    static QStringList domainList(const QString &text);

    // The rule Create sends: the category always, the custom name only for
    // "custom" (also when empty), and only the content of the mode shown.
    // Chosen applications go under the platform key in catalogue order, each
    // named from the whole catalogue (its identity when none has it).
    static CreateGuardianRuleBody body(const GuardianRuleSheetInput &input);
};

} // namespace qm

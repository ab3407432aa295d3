#pragma once

#include "Models/BlockRule.h"
#include "Models/Vocabulary.h"
#include "Services/InstalledApp.h"
#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/AppPickerContent.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <optional>

namespace qm {

// Everything the rule editor's user has chosen so far, in its three steps.
// Nothing is reset when moving between steps or modes.
struct CreateRuleInput
{
    static constexpr QLatin1StringView kModeApps = QLatin1StringView("apps");
    static constexpr QLatin1StringView kModeDomains = QLatin1StringView("domains");

    int step = 1;
    QString selectedCategory = vocab::kCategoryPreselected;
    QString customName;
    // The websites as typed, one per line.
    QString customDomains;
    QString policy = vocab::kPolicyEditorDefault;
    qint64 cooldownHours = vocab::kCooldownHoursEditorDefault;
    // From Create until the backend has answered.
    bool isCreating = false;
    QString blockMode = kModeApps;
    QList<InstalledApp> installedApps;
    QSet<QString> selectedApps;
    QString appSearchText;
    // Why the last Create failed; cleared by the next one.
    std::exception_ptr failure;
};

// What the rule editor shows at each step, and the rule it makes. No
// widgets: the sheet draws exactly this.
struct CreateRuleContent
{
    struct Category
    {
        QString key;
        QString emoji;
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
    struct Policy
    {
        QString key;
        QString symbol;
        QString title;
        QString description;
        bool selected = false;
        friend bool operator==(const Policy &, const Policy &) = default;
    };
    struct CooldownChoice
    {
        qint64 hours = 0;
        QString label;
        bool selected = false;
        friend bool operator==(const CooldownChoice &, const CooldownChoice &) = default;
    };
    struct Summary
    {
        QString heading;
        QString category;
        QString contentSymbol;
        // What will be saved: "2 websites", "3 apps".
        QString content;
        QString policy;
        friend bool operator==(const Summary &, const Summary &) = default;
    };

    int step = 1;
    // Capsules of the step indicator drawn filled (the steps reached).
    int filledSteps = 1;

    QString cancelTitle;
    QString backTitle;
    QString nextTitle;

    // Step 1
    QString categoryTitle;
    QString categoryDescription;
    QList<Category> categories;
    bool showsCustomName = false;
    QString customNamePlaceholder;

    // Step 2
    QString contentTitle;
    QString contentDescription;
    QList<Mode> modes;
    // The picker in "apps", the website editor otherwise.
    bool showsPicker = true;
    AppPickerContent picker;
    QString websitesLabel;
    // Lines of the website editor that are no website, by index.
    QList<int> invalidWebsiteLines;
    std::optional<QString> websitesError;
    // Held off only in "apps" with nothing chosen; whether Next goes on is
    // mayLeaveContentStep's to say.
    bool contentNextEnabled = false;

    // Step 3
    QString policyTitle;
    QString policyDescription;
    QList<Policy> policies;
    bool showsCooldown = false;
    QString cooldownCaption;
    QList<CooldownChoice> cooldownChoices;
    Summary summary;
    QString createTitle;
    // Empty while creating.
    QString createSymbol;
    bool createEnabled = true;
    // Back and closing the sheet wait for the backend's answer.
    bool canLeave = true;
    // Shown above the buttons: the failure, and its words.
    std::exception_ptr failure;
    std::optional<QString> failureText;

    friend bool operator==(const CreateRuleContent &, const CreateRuleContent &) = default;

    static CreateRuleContent make(const CreateRuleInput &input, const TextLookup &t);

    // Whether step 2 may go on: the current mode alone decides. "apps" needs
    // an application; "domains" needs every line to be a website (no line
    // at all keeps the category's own list).
    static bool mayLeaveContentStep(const CreateRuleInput &input);

    // The rule Create saves, with the id and time given.
    static BlockRule rule(const CreateRuleInput &input, const QString &id, const QDateTime &now);
};

} // namespace qm

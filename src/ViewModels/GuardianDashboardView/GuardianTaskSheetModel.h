#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/GuardianDashboardView/GuardianSheetModel.h"
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetContent.h"

#include <functional>

namespace qm {

class APIService;

// The guardian task sheet's state and what its controls do. One model per
// presentation: the templates are asked for once, when it is made, and
// that load ends with the sheet (stopLoading). The Assign request belongs to
// the model, which outlives its sheet: onCreated runs after a success
// only, once, also when the sheet was closed meanwhile.
class GuardianTaskSheetModel : public GuardianSheetModel
{
    Q_OBJECT
public:
    struct Deps
    {
        APIService &api;
        QString connectionId;
        // The user's guardian rules, offered as the rule the task unlocks.
        QList<GuardianBlockRule> guardianRules;
        std::function<void()> onCreated;
        TextLookup text;
    };

    explicit GuardianTaskSheetModel(Deps deps, QObject *parent = nullptr);
    ~GuardianTaskSheetModel() override;

    const GuardianTaskSheetInput &input() const { return m_input; }
    const GuardianTaskSheetContent &content() const { return m_content; }

    void toggleTemplates();
    // Takes the template's texts and reward as they are and closes the list.
    void chooseTemplate(int index);
    void setTitle(const QString &title);
    void setDescription(const QString &description);
    void setEmoji(const QString &emoji);
    // From the slider: its value in minutes (0 to 120, steps of 5).
    void setRewardFromSlider(int minutes);
    void chooseQuickReward(qint64 minutes);
    void setRequiresProof(bool requiresProof);
    void chooseUnlockRule(const std::optional<QString> &ruleId);
    // Sends the task once; a second press while it is in flight does nothing.
    void assign();

private:
    void changed() override;

    Deps m_deps;
    GuardianTaskSheetInput m_input;
    GuardianTaskSheetContent m_content;
};

} // namespace qm

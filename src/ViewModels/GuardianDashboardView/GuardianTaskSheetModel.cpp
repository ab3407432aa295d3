/*
 * Holds what the guardian has entered in the task sheet, turns it into what the sheet shows, and
 * sends the task on Assign. Each control handler edits one field of m_input and calls changed(),
 * which remakes all of m_content from the input and emits contentChanged. Nothing patches the
 * content piece by piece. The templates arrive after construction and come in by the same path.
 */
#include "ViewModels/GuardianDashboardView/GuardianTaskSheetModel.h"

#include "Services/APIService.h"

#include <algorithm>

namespace qm {

GuardianTaskSheetModel::GuardianTaskSheetModel(Deps deps, QObject *parent)
    : GuardianSheetModel(parent)
    , m_deps(std::move(deps))
{
    m_input.guardianRules = m_deps.guardianRules;
    // Built before the templates load, so the sheet has content to show at once.
    m_content = GuardianTaskSheetContent::make(m_input, m_deps.text);
    // Without templates to offer the list stays empty and the sheet works on.
    auto templates = m_deps.api.getTaskTemplates();
    load(std::move(templates), [this](QList<TaskTemplate> offered) {
        m_input.templates = std::move(offered);
        changed();
    });
}

GuardianTaskSheetModel::~GuardianTaskSheetModel() = default;

void GuardianTaskSheetModel::changed()
{
    m_content = GuardianTaskSheetContent::make(m_input, m_deps.text);
    emit contentChanged();
}

void GuardianTaskSheetModel::toggleTemplates()
{
    m_input.showTemplates = !m_input.showTemplates;
    changed();
}

void GuardianTaskSheetModel::chooseTemplate(int index)
{
    // An index outside the offered list is ignored.
    if (index < 0 || index >= m_input.templates.size())
        return;
    const TaskTemplate &chosen = m_input.templates.at(index);
    m_input.title = chosen.title;
    m_input.description = chosen.description;
    m_input.emoji = chosen.emoji;
    m_input.rewardMinutes = chosen.rewardMinutes;
    m_input.showTemplates = false;
    changed();
}

void GuardianTaskSheetModel::setTitle(const QString &title)
{
    // Each setter returns early on an unchanged value, so no contentChanged is emitted for
    // nothing.
    if (title == m_input.title)
        return;
    m_input.title = title;
    changed();
}

void GuardianTaskSheetModel::setDescription(const QString &description)
{
    if (description == m_input.description)
        return;
    m_input.description = description;
    changed();
}

void GuardianTaskSheetModel::setEmoji(const QString &emoji)
{
    if (emoji == m_input.emoji)
        return;
    m_input.emoji = emoji;
    changed();
}

void GuardianTaskSheetModel::setRewardFromSlider(int minutes)
{
    const int step = GuardianTaskSheetContent::kSliderStep;
    // Clamped to the slider's range, then rounded down to a whole step: 37 gives 35, 130 gives 120
    // and -3 gives 0.
    const qint64 held = std::clamp(minutes, 0, GuardianTaskSheetContent::kSliderMaximum) / step * step;
    if (held == m_input.rewardMinutes)
        return;
    m_input.rewardMinutes = held;
    changed();
}

void GuardianTaskSheetModel::chooseQuickReward(qint64 minutes)
{
    // Taken as given, with no clamping or stepping, unlike the slider.
    m_input.rewardMinutes = minutes;
    changed();
}

void GuardianTaskSheetModel::setRequiresProof(bool requiresProof)
{
    if (requiresProof == m_input.requiresProof)
        return;
    m_input.requiresProof = requiresProof;
    changed();
}

void GuardianTaskSheetModel::chooseUnlockRule(const std::optional<QString> &ruleId)
{
    m_input.unlocksRuleId = ruleId;
    changed();
}

void GuardianTaskSheetModel::assign()
{
    if (!GuardianTaskSheetContent::mayAssign(m_input))
        return;
    // The body is built from the input as it stands at the press. The flag that mayAssign checks
    // and the failure slot are handed to send along with onCreated.
    auto request = m_deps.api.assignGuardianTask(m_deps.connectionId, GuardianTaskSheetContent::body(m_input));
    send(std::move(request), m_input.isCreating, m_input.failure, m_deps.onCreated);
}

} // namespace qm

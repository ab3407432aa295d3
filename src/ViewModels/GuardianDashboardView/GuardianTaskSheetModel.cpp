#include "ViewModels/GuardianDashboardView/GuardianTaskSheetModel.h"

#include "Platform/Async.h"
#include "Services/APIService.h"

#include <algorithm>

namespace qm {

GuardianTaskSheetModel::GuardianTaskSheetModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
    , m_loads(std::make_unique<QObject>())
{
    m_input.guardianRules = m_deps.guardianRules;
    m_content = GuardianTaskSheetContent::make(m_input, m_deps.text);
    auto load = m_deps.api.getTaskTemplates();
    launch(
        m_loads.get(), std::move(load),
        [this](QList<TaskTemplate> templates) {
            m_input.templates = std::move(templates);
            changed();
        },
        // No templates to offer: the list stays empty, the sheet works on.
        [](const std::exception_ptr &) {});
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
    const qint64 held = std::clamp(minutes, 0, GuardianTaskSheetContent::kSliderMaximum) / step * step;
    if (held == m_input.rewardMinutes)
        return;
    m_input.rewardMinutes = held;
    changed();
}

void GuardianTaskSheetModel::chooseQuickReward(qint64 minutes)
{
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
    m_input.isCreating = true;
    m_input.failure = nullptr;
    m_inFlight = true;
    auto request = m_deps.api.assignGuardianTask(m_deps.connectionId, GuardianTaskSheetContent::body(m_input));
    changed();
    launch(
        this, std::move(request),
        [this](const QMTask &) {
            m_inFlight = false;
            if (m_deps.onCreated)
                m_deps.onCreated();
            emit finished();
            emit workEnded();
        },
        [this](const std::exception_ptr &error) {
            // What was typed stays, with the reason above the buttons.
            m_inFlight = false;
            m_input.isCreating = false;
            m_input.failure = error;
            changed();
            emit workEnded();
        });
}

void GuardianTaskSheetModel::stopLoading()
{
    m_loads.reset();
}

} // namespace qm

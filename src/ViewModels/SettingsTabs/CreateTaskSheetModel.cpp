/*
 * Holds the create-task sheet's input, rebuilds its content on each change, and sends one create
 * request through the tasks tab's model. Setters drop unchanged or unoffered values without
 * emitting. createTask() hands the request, the input's creating flag and failure, and a callback
 * that emits created() to m_request.
 */
#include "ViewModels/SettingsTabs/CreateTaskSheetModel.h"

#include "ViewModels/SettingsTabs/TasksTabModel.h"

#include <algorithm>

namespace qm {

CreateTaskSheetModel::CreateTaskSheetModel(TasksTabModel &tasks, QObject *parent)
    : QObject(parent)
    , m_tasks(tasks)
    , m_text(tasks.text())
    , m_input(CreateTaskSheetInput::fresh())
    , m_content(CreateTaskSheetContent::make(m_input, m_text))
    // Create is ready again once the backend has answered, either way.
    , m_request(
          this, [this] { changed(); }, SheetRequest::AfterSuccess::readyAgain)
{
}

void CreateTaskSheetModel::changed()
{
    m_content = CreateTaskSheetContent::make(m_input, m_text);
    emit contentChanged();
}

void CreateTaskSheetModel::setTitle(const QString &title)
{
    if (title == m_input.title)
        return;
    m_input.title = title;
    changed();
}

void CreateTaskSheetModel::setDescription(const QString &description)
{
    if (description == m_input.description)
        return;
    m_input.description = description;
    changed();
}

void CreateTaskSheetModel::setEmoji(const QString &emoji)
{
    if (emoji == m_input.emoji || !CreateTaskSheetContent::emojiChoices().contains(emoji))
        return;
    m_input.emoji = emoji;
    changed();
}

void CreateTaskSheetModel::setRewardMinutes(int minutes)
{
    // Clamped to 0..120 and then rounded down to a multiple of 5: 37 gives 35, 200 gives 120, -3
    // gives 0.
    const int stepped = std::clamp(minutes, 0, kRewardMaximum) / kRewardStep * kRewardStep;
    if (stepped == m_input.rewardMinutes)
        return;
    m_input.rewardMinutes = stepped;
    changed();
}

void CreateTaskSheetModel::setRepeatType(const QString &repeatType)
{
    if (repeatType == m_input.repeatType || !CreateTaskSheetContent::repeatTypes().contains(repeatType))
        return;
    m_input.repeatType = repeatType;
    changed();
}

void CreateTaskSheetModel::setRequiresProof(bool requiresProof)
{
    if (requiresProof == m_input.requiresProof)
        return;
    m_input.requiresProof = requiresProof;
    changed();
}

void CreateTaskSheetModel::createTask()
{
    // canCreate() rejects an empty title and a request already in flight.
    if (!canCreate())
        return;
    auto request = m_tasks.createTask(body());
    m_request.send(std::move(request), m_input.isCreating, m_input.failure, [this] { emit created(); });
}

} // namespace qm

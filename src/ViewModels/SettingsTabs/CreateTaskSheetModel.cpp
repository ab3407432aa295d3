#include "ViewModels/SettingsTabs/CreateTaskSheetModel.h"

#include "Models/Vocabulary.h"

#include <algorithm>

namespace qm {

using namespace Qt::Literals::StringLiterals;

CreateTaskSheetModel::CreateTaskSheetModel(Create create, QObject *parent)
    : QObject(parent)
    , m_create(std::move(create))
    , m_emoji(emojis().first())
    , m_repeatType(vocab::kRepeatOnce)
{
}

const QStringList &CreateTaskSheetModel::emojis()
{
    static const QStringList list{
        u"\U0001F4CB"_s, u"\U0001F4DA"_s, u"\U0001F3C3"_s, u"\U0001F3B5"_s, u"\U0001F9F9"_s,
        u"\U0001F373"_s, u"\U0001F9D8"_s, u"\U0001F4D6"_s, u"\U0001F3A8"_s, u"\U0001F4AA"_s,
    };
    return list;
}

const QStringList &CreateTaskSheetModel::repeatTypes()
{
    static const QStringList list{vocab::kRepeatOnce, vocab::kRepeatDaily, vocab::kRepeatWeekly};
    return list;
}

QString CreateTaskSheetModel::repeatLabelKey(const QString &repeatType)
{
    return u"tasks."_s + repeatType;
}

void CreateTaskSheetModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void CreateTaskSheetModel::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    emit changed();
}

void CreateTaskSheetModel::setEmoji(const QString &emoji)
{
    if (emoji == m_emoji || !emojis().contains(emoji))
        return;
    m_emoji = emoji;
    emit changed();
}

void CreateTaskSheetModel::setRewardMinutes(int minutes)
{
    const int stepped = std::clamp(minutes, 0, kRewardMaximum) / kRewardStep * kRewardStep;
    if (stepped == m_rewardMinutes)
        return;
    m_rewardMinutes = stepped;
    emit changed();
}

void CreateTaskSheetModel::setRepeatType(const QString &repeatType)
{
    if (repeatType == m_repeatType || !repeatTypes().contains(repeatType))
        return;
    m_repeatType = repeatType;
    emit changed();
}

void CreateTaskSheetModel::setRequiresProof(bool requiresProof)
{
    if (requiresProof == m_requiresProof)
        return;
    m_requiresProof = requiresProof;
    emit changed();
}

QString CreateTaskSheetModel::rewardText() const
{
    return u"%1m"_s.arg(m_rewardMinutes);
}

bool CreateTaskSheetModel::canCreate() const
{
    return !m_title.isEmpty() && !m_isCreating;
}

CreateTaskBody CreateTaskSheetModel::body() const
{
    CreateTaskBody body;
    body.title = m_title;
    if (!m_description.isEmpty())
        body.description = m_description;
    body.emoji = m_emoji;
    body.rewardMinutes = m_rewardMinutes;
    body.repeatType = m_repeatType;
    body.requiresProof = m_requiresProof;
    return body;
}

void CreateTaskSheetModel::createTask()
{
    if (!canCreate() || !m_create)
        return;
    m_isCreating = true;
    m_error = nullptr;
    emit changed();
    m_create(body(), this, [this](std::exception_ptr error) {
        m_isCreating = false;
        if (!error) {
            emit created();
            return;
        }
        // What was typed stays, with the reason beside it, and Create can be
        // pressed again.
        m_error = error;
        emit changed();
    });
}

} // namespace qm

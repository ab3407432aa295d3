#pragma once

#include "Models/CreateTaskBody.h"
#include "Services/TextLookup.h"

#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>

namespace qm {

// The create-task sheet's fields, the rule that enables Create, and the body
// it sends. The sending itself belongs to the tasks tab (it outlives the
// sheet); the sheet only hears the outcome while it is still open.
class CreateTaskSheetModel : public QObject
{
    Q_OBJECT
public:
    // Sends `body` and, while `requester` lives, calls back with the failure
    // (none on success).
    using Create
        = std::function<void(CreateTaskBody body, QObject *requester, std::function<void(std::exception_ptr)> done)>;

    static constexpr int kRewardStep = 5;
    static constexpr int kRewardMaximum = 120;

    explicit CreateTaskSheetModel(Create create, QObject *parent = nullptr);

    // The emoji offered, in order; the first is the default.
    static const QStringList &emojis();
    // The repeat values, in the order of their choices, and their text keys.
    static const QStringList &repeatTypes();
    static QString repeatLabelKey(const QString &repeatType);

    const QString &title() const { return m_title; }
    const QString &description() const { return m_description; }
    const QString &emoji() const { return m_emoji; }
    int rewardMinutes() const { return m_rewardMinutes; }
    const QString &repeatType() const { return m_repeatType; }
    bool requiresProof() const { return m_requiresProof; }
    bool isCreating() const { return m_isCreating; }
    // Why the last create failed; cleared when the next one starts.
    std::exception_ptr error() const { return m_error; }

    void setTitle(const QString &title);
    void setDescription(const QString &description);
    void setEmoji(const QString &emoji);
    // Held to 0..120 in steps of 5 (the slider's own steps).
    void setRewardMinutes(int minutes);
    void setRepeatType(const QString &repeatType);
    void setRequiresProof(bool requiresProof);

    // "30m": the reward as whole minutes.
    QString rewardText() const;
    // Any character enables it, blanks too (the backend says why it refuses
    // a blank title); a create in flight disables it.
    bool canCreate() const;
    // The title and a description are sent as typed; an empty description,
    // the group, the assignee and the due date are left out.
    CreateTaskBody body() const;

    // Sends the task once; `created` follows a success, a failure leaves the
    // sheet as it was with the error to show.
    void createTask();

signals:
    void changed();
    void created();

private:
    Create m_create;
    QString m_title;
    QString m_description;
    QString m_emoji;
    int m_rewardMinutes = 30;
    QString m_repeatType;
    bool m_requiresProof = false;
    bool m_isCreating = false;
    std::exception_ptr m_error;
};

} // namespace qm

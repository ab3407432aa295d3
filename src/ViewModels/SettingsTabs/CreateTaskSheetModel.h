#pragma once

#include "ViewModels/SettingsTabs/CreateTaskSheetContent.h"
#include "ViewModels/SettingsTabs/SheetRequest.h"

#include <QObject>

namespace qm {

class TasksTabModel;

// The create-task sheet's fields, the rule that enables Create, and the one
// request Create sends. The request goes through the tasks tab's model,
// which loads its lists again after either outcome also when the sheet was
// closed meanwhile; the sheet hears the outcome only while it is open.
class CreateTaskSheetModel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRewardStep = CreateTaskSheetContent::kRewardStep;
    static constexpr int kRewardMaximum = CreateTaskSheetContent::kRewardMaximum;

    // The sheet over the tab's model, in the tab's language.
    explicit CreateTaskSheetModel(TasksTabModel &tasks, QObject *parent = nullptr);

    const CreateTaskSheetInput &input() const { return m_input; }
    const CreateTaskSheetContent &content() const { return m_content; }

    const QString &title() const { return m_input.title; }
    const QString &emoji() const { return m_input.emoji; }
    int rewardMinutes() const { return m_input.rewardMinutes; }
    const QString &repeatType() const { return m_input.repeatType; }
    bool requiresProof() const { return m_input.requiresProof; }
    bool isCreating() const { return m_input.isCreating; }
    // Why the last create failed; cleared when the next one starts.
    std::exception_ptr error() const { return m_input.failure; }
    bool canCreate() const { return CreateTaskSheetContent::canCreate(m_input); }
    CreateTaskBody body() const { return CreateTaskSheetContent::body(m_input); }

    void setTitle(const QString &title);
    void setDescription(const QString &description);
    // An emoji that is not offered is ignored.
    void setEmoji(const QString &emoji);
    // Held to 0..120 in steps of 5 (the slider's own steps).
    void setRewardMinutes(int minutes);
    // A repeat value that is not offered is ignored.
    void setRepeatType(const QString &repeatType);
    void setRequiresProof(bool requiresProof);

    // Sends the task once (only while Create is enabled); created() follows
    // a success, a failure leaves the sheet as it was with the reason.
    void createTask();

signals:
    void contentChanged();
    void created();

private:
    void changed();

    TasksTabModel &m_tasks;
    const TextLookup m_text;
    CreateTaskSheetInput m_input;
    CreateTaskSheetContent m_content;
    SheetRequest m_request;
};

} // namespace qm

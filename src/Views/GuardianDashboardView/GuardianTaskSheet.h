#pragma once

#include "Views/GuardianDashboardView/GuardianSheetDialog.h"

#include <QList>
#include <QPointer>

class QLabel;
class QLineEdit;
class QSlider;
class QVBoxLayout;

namespace qm {

class GuardianTaskSheetModel;
class QMButton;
class QMCapsuleChip;
class QMGradientButton;
class QMSwitch;
class TaskTemplateButton;
class UnlockRuleRow;

// The sheet in which a guardian gives one controlled user a task with a
// screen-time reward, in a dialog of 460 by 560: suggested tasks, emoji,
// title, description, reward, proof, and the rule the task is to unlock.
// Every control is made once and restyled as the model's content says. The
// model is not the sheet's: an Assign goes on after the sheet is closed.
class GuardianTaskSheet : public GuardianSheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 560;

    explicit GuardianTaskSheet(GuardianTaskSheetModel &model, QWidget *parent = nullptr);
    ~GuardianTaskSheet() override;

private:
    void apply();
    void rebuildTemplates();

    QPointer<GuardianTaskSheetModel> m_model;
    QMCapsuleChip *m_templatesButton;
    QWidget *m_templates;
    QVBoxLayout *m_templatesColumn;
    QList<TaskTemplateButton *> m_templateRows;
    // The templates the rows were made for (title per row).
    QStringList m_templateTitles;
    QLineEdit *m_emoji;
    QLineEdit *m_title;
    QLabel *m_titleProblem;
    QLabel *m_titleCounter;
    QLineEdit *m_description;
    QLabel *m_rewardLabel;
    QLabel *m_reward;
    QSlider *m_slider;
    QList<QMCapsuleChip *> m_quickChoices;
    QLabel *m_proofLabel;
    QMSwitch *m_proof;
    QWidget *m_unlock;
    QLabel *m_unlockCaption;
    QList<UnlockRuleRow *> m_unlockRows;
    QLabel *m_failure;
    QMButton *m_cancel;
    QMGradientButton *m_assign;
};

} // namespace qm

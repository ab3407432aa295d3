#pragma once

#include "Views/GuardianDashboardView/GuardianCardDialogs.h"
#include "Views/Kit/KeyedRows.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMessageBox;
class QSlider;
class QVBoxLayout;

namespace qm {

class GuardianUserCardModel;
class QMCapsuleChip;
class QMProgressBar;

// The seven sections of an expanded guardian card, in their order: budget,
// daily limit, rules, tasks, block screen, mode and recent activity. They draw
// the card model's sections content and forward input to its operations;
// the sheets open through the dialogs the card was given.
class GuardianCardSections : public QWidget
{
    Q_OBJECT
public:
    GuardianCardSections(GuardianUserCardModel &model, GuardianCardDialogs dialogs, QWidget *parent = nullptr);

    QSlider *limitSlider() const { return m_slider; }
    QLabel *limitValue() const { return m_limitValue; }
    QList<QMCapsuleChip *> presets() const { return m_presets; }
    QAbstractButton *addRuleButton() const;
    QAbstractButton *assignButton() const;
    QAbstractButton *illustrationButton() const;
    QLineEdit *messageField() const { return m_message; }
    QList<QAbstractButton *> modeButtons() const { return m_modes; }
    QWidget *rulesList() const { return m_rules; }
    QWidget *tasksList() const { return m_tasks; }
    QWidget *activityList() const { return m_activity; }
    QLabel *saveErrorLabel() const { return m_saveError; }
    // The open confirmation of the permanent mode, if one is up.
    QMessageBox *modeConfirmation() const;

    // The slider's steps: 1 to 32, each 15 minutes.
    static int sliderPosition(double minutes);

private:
    // One row of the rules, tasks and activity lists, kept by its item's id
    // so that a reload leaves the focused control where it is.
    class RuleRow;
    class TaskRow;
    class ActivityRow;

    void redraw();
    void redrawRules();
    void redrawTasks();
    void redrawActivity();
    void pressMode(const QString &mode);

    QPointer<GuardianUserCardModel> m_model;
    GuardianCardDialogs m_dialogs;
    QLabel *m_saveError = nullptr;
    QLabel *m_budgetEarned = nullptr;
    QMProgressBar *m_budgetBar = nullptr;
    QLabel *m_budgetUsage = nullptr;
    QLabel *m_limitValue = nullptr;
    QSlider *m_slider = nullptr;
    bool m_dragged = false;
    QList<QMCapsuleChip *> m_presets;
    QMCapsuleChip *m_addRule = nullptr;
    QLabel *m_noRules = nullptr;
    QWidget *m_rules = nullptr;
    KeyedRows<RuleRow> m_ruleRows;
    QMCapsuleChip *m_assign = nullptr;
    QLabel *m_noTasks = nullptr;
    QWidget *m_tasks = nullptr;
    KeyedRows<TaskRow> m_taskRows;
    QLineEdit *m_message = nullptr;
    QLabel *m_messageProblem = nullptr;
    QLabel *m_messageCounter = nullptr;
    QAbstractButton *m_illustration = nullptr;
    QList<QAbstractButton *> m_modes;
    QLabel *m_noActivity = nullptr;
    QWidget *m_activity = nullptr;
    KeyedRows<ActivityRow> m_activityRows;
    QPointer<QMessageBox> m_confirm;
};

} // namespace qm

#pragma once

#include "Views/Kit/SheetDialog.h"

#include <QList>

class QLabel;
class QLineEdit;

namespace qm {

class CreateScheduleModel;
class QMButton;
class QMCapsuleChip;
class QMDaySelector;
class QMGradientButton;
class RoundedPanel;

// The schedule editor: a name, always on or recurring (days, from and to),
// in a window-modal sheet 460 wide and 400 high (higher while both
// refusals show). It closes once the backend has the
// schedule; a failure shows above the buttons with everything kept.
class CreateScheduleSheet : public SheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 400;

    // The sheet for the model (which it does not own).
    explicit CreateScheduleSheet(CreateScheduleModel &model, QWidget *parent = nullptr);
    ~CreateScheduleSheet() override;

    CreateScheduleModel &model() const { return m_model; }

private:
    void apply();

    CreateScheduleModel &m_model;
    QLabel *m_title;
    QLineEdit *m_name;
    RoundedPanel *m_namePanel;
    QLabel *m_nameProblem;
    QList<QMCapsuleChip *> m_types;
    QWidget *m_recurring;
    QMDaySelector *m_days;
    QLabel *m_fromLabel;
    QLabel *m_toLabel;
    RoundedPanel *m_startPanel;
    RoundedPanel *m_endPanel;
    QLineEdit *m_start;
    QLineEdit *m_end;
    QLabel *m_timeProblem;
    QLabel *m_failure;
    QMButton *m_cancel;
    QMGradientButton *m_create;
};

} // namespace qm

#pragma once

#include "Views/Kit/SheetDialog.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QSlider;

namespace qm {

class CreateTaskSheetModel;
class QMButton;
class QMSwitch;

// The sheet in which the user writes a new task for themselves: an emoji,
// a title, an optional description, the reward, how often it repeats and
// whether it asks for proof, in a window-modal sheet 440 wide and at least 500 high (as high as its
// rows need, so none is squeezed). It
// closes on Cancel or after a create that worked; a failed create keeps it
// open with what was typed.
class CreateTaskSheet : public SheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 500;

    // The sheet for the model (which it does not own).
    explicit CreateTaskSheet(CreateTaskSheetModel &model, QWidget *parent = nullptr);

    CreateTaskSheetModel &model() const { return m_model; }

private:
    void redraw();

    CreateTaskSheetModel &m_model;
    QButtonGroup *m_emojis = nullptr;
    QLineEdit *m_title = nullptr;
    QLabel *m_titleProblem = nullptr;
    QLabel *m_titleCounter = nullptr;
    QLineEdit *m_description = nullptr;
    QLabel *m_reward = nullptr;
    QSlider *m_slider = nullptr;
    QButtonGroup *m_repeats = nullptr;
    QMSwitch *m_proof = nullptr;
    QLabel *m_error = nullptr;
    QMButton *m_cancel = nullptr;
    QMButton *m_create = nullptr;
};

} // namespace qm

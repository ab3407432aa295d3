#pragma once

#include "ViewModels/SettingsTabs/CreateTaskSheetModel.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QSlider;

namespace qm {

class QMButton;
class QMSwitch;

// The sheet in which the user writes a new task for themselves: an emoji,
// a title, an optional description, the reward, how often it repeats and
// whether it asks for proof. Window-modal, 440 by 500, made afresh for each
// presentation and deleted when it closes. It closes on Cancel or after a
// create that worked; a failed create keeps it open with what was typed.
class CreateTaskSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 500;

    CreateTaskSheet(CreateTaskSheetModel::Create create, const TextLookup &text, QWidget *parent = nullptr);

    CreateTaskSheetModel &model() { return *m_model; }

private:
    void redraw();

    CreateTaskSheetModel *m_model;
    // The sheet's language, for the words of a failure.
    TextLookup m_text;
    QButtonGroup *m_emojis = nullptr;
    QLineEdit *m_title = nullptr;
    QLabel *m_titleProblem = nullptr;
    QLabel *m_titleCounter = nullptr;
    // Why the backend refuses a title, in the sheet's language.
    QString m_titleRefused;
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

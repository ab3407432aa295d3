#pragma once

#include "ViewModels/Auth/AuthContent.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QMessageBox;

namespace qm {

class AuthModel;
class QMButton;
class QMGradientButton;
class ActivitySpinner;

// The sign-in window's content: the hero, the card with the title, the
// attempt's block (waiting with the code, expired, failed) and the
// open-browser button, and the alert of an approval page that cannot be
// opened. It draws its model and forwards the user's input; the model
// belongs to the shell and outlives the window.
//
// Opening the window resumes the attempt and closing it pauses the polling;
// minimising and restoring change nothing, so a user who minimises the
// window to approve in the browser is still signed in.
class AuthView : public QWidget
{
    Q_OBJECT
public:
    explicit AuthView(AuthModel &model, QWidget *parent = nullptr);
    ~AuthView() override;

    const AuthContent &content() const { return m_content; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void showAlert();

    AuthModel &m_model;
    AuthContent m_content;
    bool m_appeared = false;

    QWidget *m_waiting;
    ActivitySpinner *m_spinner;
    QLabel *m_waitingText;
    QLabel *m_userCode;
    QLabel *m_userCodeHint;
    QWidget *m_problem;
    QLabel *m_problemSymbol;
    QLabel *m_problemText;
    QMButton *m_tryAgain;
    QMGradientButton *m_openBrowser;
    QPointer<QMessageBox> m_alert;
};

} // namespace qm

#pragma once

#include "Views/Kit/SheetDialog.h"

class QAbstractButton;
class QLabel;

namespace qm {

// The question the block screen asks before it lets the user past: a sheet
// on the dark palette like every other, not the desktop's stock message
// box, which draws light over the dark card wherever the desktop's theme is
// light. It stays on top with the block window. Cancel (also Return and
// Escape) only closes it; Continue closes it accepted. Every text comes from
// the screen's content; the message is plain text.
class ContinueConfirmation : public SheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 380;

    struct Texts
    {
        QString title;
        QString message;
        QString cancel;
        QString proceed;
    };

    ContinueConfirmation(const Texts &texts, QWidget *parent);

    QLabel *messageLabel() const { return m_message; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *continueButton() const { return m_continue; }

private:
    QLabel *m_message;
    QAbstractButton *m_cancel;
    QAbstractButton *m_continue;
};

} // namespace qm

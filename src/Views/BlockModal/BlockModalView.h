#pragma once

#include "ViewModels/BlockModal/BlockScreenContent.h"
#include "ViewModels/BlockModal/BlockWindow.h"
#include "Views/BlockModal/ContinueConfirmation.h"

#include <QPointer>
#include <QWidget>

namespace qm {

class IllustrationBlock;

// The block screen: a dark card 420 units wide with the picture on top, the
// title and message, the schedule and budget rows when they apply, and the
// buttons. It shows content as decided and does nothing itself but ask for
// the confirmation before continuing; every effect goes through actions.
class BlockModalView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 420;
    static constexpr int kIllustrationHeight = 220;

    BlockModalView(const BlockScreenContent &content, const BlockScreenActions &actions, QWidget *parent = nullptr);

    const BlockScreenContent &content() const { return m_content; }

    // Whether the confirmation before continuing is up.
    bool showConfirm() const { return m_confirmation != nullptr; }
    ContinueConfirmation *confirmation() const { return m_confirmation; }

    // Whether the picture could be drawn (else the variant's symbol is).
    bool showsIllustration() const;

    // The card's height for its fixed width: it follows the texts.
    int fittingHeight() const;

    // The pictures cut to their frames and kept for the next screen that
    // shows them at the same size; forgetPictures() lets them go (the next
    // screen cuts its picture again).
    static qsizetype keptPictures();
    static void forgetPictures();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void askToContinue();

    BlockScreenContent m_content;
    BlockScreenActions m_actions;
    IllustrationBlock *m_illustration = nullptr;
    QPointer<ContinueConfirmation> m_confirmation;
};

} // namespace qm

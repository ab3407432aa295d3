#pragma once

#include "ViewModels/AppGate/ForceUpdateContent.h"

#include <QWidget>

class QLabel;

namespace qm {

class ParagraphLabel;
class QMGradientButton;
class UpdateIllustration;
class ForceUpdateModel;

// The required-update window's screen: the picture, the title and message,
// the running and the required version, and the button that opens the
// update's address in the browser.
class ForceUpdateView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 620;
    static constexpr int kIllustrationSize = 180;

    // Draws the model's content, following it as it changes; the button
    // asks the model to open the update.
    explicit ForceUpdateView(ForceUpdateModel &model, QWidget *parent = nullptr);
    // A still picture of the content whose button does nothing (renders and
    // tests).
    explicit ForceUpdateView(const ForceUpdateContent &content, QWidget *parent = nullptr);

    const ForceUpdateContent &content() const { return m_content; }
    void setContent(const ForceUpdateContent &content);

    // Whether the picture was found (else the fallback emblem is drawn).
    bool showsIllustration() const;

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

private:
    ForceUpdateContent m_content;
    UpdateIllustration *m_illustration;
    QLabel *m_title;
    ParagraphLabel *m_message;
    QLabel *m_currentLabel;
    QLabel *m_currentVersion;
    QLabel *m_requiredLabel;
    QLabel *m_requiredVersion;
    QMGradientButton *m_button;
};

} // namespace qm

#pragma once

#include "ViewModels/Onboarding/CompleteContent.h"

#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace qm {

class QMSpringAnimation;

// The last page: the setup confirmed with a shield badge and the number of
// categories, and the one button that finishes the wizard. It reads a copy
// of the answers, so nothing it shows changes once it is made.
class CompletePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCheckDelayMilliseconds = 200;

    CompletePage(const CompleteContent &content, std::function<void()> onFinish, QWidget *parent = nullptr);

    // The check mark has started to come in (once, 0.2 s after the page was
    // made, which is when the wizard shows it).
    bool showsCheck() const { return m_showCheck; }
    // The spring of the check mark (scale 0.5 to 1 and opacity 0 to 1).
    QMSpringAnimation *checkSpring() const { return m_checkSpring; }
    // The badge circle's endless breathing.
    QVariantAnimation *breathing() const { return m_breathing; }

private:
    void setShowCheck();

    bool m_showCheck = false;
    QMSpringAnimation *m_checkSpring;
    QVariantAnimation *m_breathing;
};

} // namespace qm

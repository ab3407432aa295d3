#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QStackedWidget;
class QVariantAnimation;

namespace qm {

// Changes the page a stack shows by cross-fading: the old page fades out
// as the new one fades in over the design's short transition, on the
// background the stack stands on. It lies over the stack only while the
// change runs and lets every click through to the new page.
class StepCrossfade : public QWidget
{
    Q_OBJECT
public:
    StepCrossfade(QStackedWidget *stack, const QColor &background);

    // Shows page `index`: cross-fading while the stack is on screen, at once
    // otherwise.
    void fadeTo(int index);
    // How far the change is: 0 the old page, 1 the new one.
    qreal progress() const { return m_progress; }
    QVariantAnimation *animation() const { return m_animation; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void finish();

    QStackedWidget *m_stack;
    QColor m_background;
    QVariantAnimation *m_animation;
    QPixmap m_leaving;
    QPixmap m_arriving;
    qreal m_progress = 1;
};

} // namespace qm

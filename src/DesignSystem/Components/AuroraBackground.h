#pragma once

#include <QWidget>

class QSequentialAnimationGroup;

namespace qm {

// The full-window backdrop: the window colour with three soft glows that
// drift slowly back and forth while the window is shown.
class AuroraBackground : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal phase READ phase WRITE setPhase)
public:
    explicit AuroraBackground(QWidget *parent = nullptr);

    // 0 is the glows' resting place, 1 the far end of their drift.
    qreal phase() const { return m_phase; }
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setPhase(qreal phase);

    qreal m_phase = 0;
    QSequentialAnimationGroup *m_drift;
};

} // namespace qm

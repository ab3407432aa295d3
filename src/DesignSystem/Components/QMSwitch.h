#pragma once

#include <QAbstractButton>
#include <QColor>

class QVariantAnimation;

namespace qm {

// A small on/off switch without a label: a capsule track, filled with the
// tint while on, and a white knob that slides to the side of the state in
// 0.15 s. A click or Space flips it and emits toggled(bool) and clicked;
// setChecked changes it without a click. It has no visible label, so the
// caller names it (the translated text of the row it switches).
class QMSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit QMSwitch(const QString &accessibleName = {}, bool isOn = false, const QColor &tint = defaultTint(),
                      QWidget *parent = nullptr);

    static QColor defaultTint();

    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);

    // Where the knob stands: 0 at the off end, 1 at the on end.
    qreal knobPosition() const { return m_knob; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void moveKnob(bool on);
    QRectF track() const;

    QColor m_tint;
    QVariantAnimation *m_animation;
    qreal m_knob;
};

} // namespace qm

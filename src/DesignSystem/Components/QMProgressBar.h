#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QPropertyAnimation;

namespace qm {

// A capsule bar filled from the leading edge. With showWarning it turns to
// the warning colours once value passes 0.8. A new value slides in.
class QMProgressBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(qreal displayedFraction READ displayedFraction WRITE setDisplayedFraction)
public:
    static QList<QColor> defaultGradient();

    explicit QMProgressBar(double value = 0, const QList<QColor> &gradient = defaultGradient(), qreal barHeight = 8,
                           bool showWarning = false, QWidget *parent = nullptr);

    // The fraction asked for (1 means full); not clamped.
    double value() const { return m_value; }
    void setValue(double value);
    QList<QColor> gradient() const { return m_gradient; }
    void setGradient(const QList<QColor> &gradient);
    qreal barHeight() const { return m_barHeight; }
    void setBarHeight(qreal barHeight);
    bool showWarning() const { return m_showWarning; }
    void setShowWarning(bool showWarning);

    // How much of the track value fills: value held between 0 and 1,
    // with anything that is not a number counting as empty.
    static qreal fillFraction(double value);
    // The colours of the filled part, from its leading to its trailing end.
    static QList<QColor> fillColors(double value, const QList<QColor> &gradient, bool showWarning);

    // The fraction drawn at this moment (moves towards fillFraction(value)).
    qreal displayedFraction() const { return m_displayed; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setDisplayedFraction(qreal fraction);

    double m_value;
    QList<QColor> m_gradient;
    qreal m_barHeight;
    bool m_showWarning;
    qreal m_displayed;
    QPropertyAnimation *m_animation;
};

} // namespace qm

#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace qm {

// An indeterminate progress indicator: an arc that turns while shown.
class ActivitySpinner : public QWidget
{
    Q_OBJECT
public:
    explicit ActivitySpinner(const QColor &tint, int size = 20, QWidget *parent = nullptr);

    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_tint;
    qreal m_angle = 0;
    QVariantAnimation *m_turn;
};

} // namespace qm

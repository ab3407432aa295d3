#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace qm {

// A plain rounded rectangle behind its children: the glass fields, lists and
// summaries of the sheets. A border, when it has a colour, is drawn inside
// the outline.
class RoundedPanel : public QWidget
{
    Q_OBJECT
public:
    RoundedPanel(const QColor &fill, qreal radius, QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setBorder(const QColor &color, qreal width = 1);
    // The panel is the visible frame of field (a text field on the glass):
    // it draws the field's keyboard focus ring along its own outline, as
    // the kit's controls draw theirs.
    void showFocusRingOf(QWidget *field);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_ringOf;
    QColor m_fill;
    QColor m_border;
    qreal m_borderWidth = 0;
    qreal m_radius;
};

} // namespace qm

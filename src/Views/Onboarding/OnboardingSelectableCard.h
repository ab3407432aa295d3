#pragma once

#include <QAbstractButton>
#include <QColor>

class QPainter;
class QVariantAnimation;

namespace qm {

// The wizard's choice card: a button without chrome on a rounded card that
// is tinted by its own colour while chosen (the colour at 0.05 with a
// 0.5-wide border of it at 0.3) and glass otherwise. Subclasses draw what
// the card says in paintContent and give its size; a click emits clicked().
// It takes Tab focus and shows the theme's focus ring; its accessible name
// is what the caller sets (the card's title).
class OnboardingSelectableCard : public QAbstractButton
{
    Q_OBJECT
public:
    explicit OnboardingSelectableCard(const QColor &color, qreal cornerRadius, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool isSelected() const { return m_selected; }
    // With `animated` (and while on screen), the look passes from the old
    // state to the new over the design's short transition.
    void setSelected(bool selected, bool animated = false);
    // How far the chosen look shows: 0 not chosen, 1 chosen, between while
    // it changes.
    qreal selectionAmount() const { return m_amount; }
    // The change under way, once one has run.
    QVariantAnimation *selectionAnimation() const { return m_animation; }

    // The card look in rect, for a caller that draws a card of its own.
    static void paintLook(QPainter &painter, const QRectF &rect, qreal cornerRadius, const QColor &color,
                          bool selected);
    // The round selection mark of the profile and schedule cards, 22 wide:
    // a ring in the colour (glass border when not chosen), a disc of 14
    // inside it when chosen.
    static void paintRadioMark(QPainter &painter, const QPointF &centre, const QColor &color, bool selected);
    // The mark part way chosen (amount from 0 to 1).
    static void paintRadioMark(QPainter &painter, const QPointF &centre, const QColor &color, qreal amount);
    // from at 0, to at 1, exactly at both ends.
    static QColor blend(const QColor &from, const QColor &to, qreal amount);

protected:
    virtual void paintContent(QPainter &painter) = 0;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QColor m_color;
    qreal m_cornerRadius;
    bool m_selected = false;
    qreal m_amount = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace qm

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace qm {

// The streak tab's small figure: a leading-aligned column of the symbol in
// its colour, the value in medium weight on one line (shrinking to 70 % of
// its size before it is cut), and the caption in the secondary text colour,
// on a secondary-background card with a hairline edge. Texts are drawn as
// plain text.
class StatMiniCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPreferredWidth = 160;
    static constexpr int kPadding = 12;
    static constexpr int kSpacing = 6;
    static constexpr int kIconSize = 16;
    static constexpr int kValueSize = 17;
    static constexpr int kTitleSize = 12;
    static constexpr qreal kCornerRadius = 12;
    // The smallest share of its size the value shrinks to before it is cut.
    static constexpr qreal kMinimumValueScale = 0.7;

    StatMiniCard(const QString &title, const QString &value, const QString &icon, const QColor &color,
                 QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString value() const { return m_value; }
    QString icon() const { return m_icon; }
    QColor color() const { return m_color; }

    // The size the value is drawn at in a card of this width.
    int valuePixelSize(int cardWidth) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_value;
    QString m_icon;
    QColor m_color;
};

} // namespace qm

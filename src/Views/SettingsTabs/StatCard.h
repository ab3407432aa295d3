#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace qm {

// One statistic on a small dark card with a hairline edge: the symbol in its
// colour on the leading edge, the value under it in white on one line, and
// the caption at 12 in the secondary text colour. Texts arrive already
// looked up and are drawn as plain text; a value or caption wider than the
// card is cut with an ellipsis, so that cards sharing a row keep equal
// widths, and the card's tooltip then tells both whole. Two sizes:
// - regular, the dashboard's and the screen-time tab's figures: the symbol
//   at 14 and the value at 22 light;
// - compact, the streak tab's: the symbol at 16 and the value at 17 medium,
//   shrinking to 70 % of its size before it is cut.
class StatCard : public QWidget
{
    Q_OBJECT
public:
    enum class Size { regular, compact };

    static constexpr int kPreferredWidth = 160;
    static constexpr int kTitleSize = 12;
    static constexpr qreal kCornerRadius = 12;

    StatCard(const QString &title, const QString &value, const QString &icon, const QColor &color,
             Size size = Size::regular, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString value() const { return m_value; }
    void setValue(const QString &value);
    QString icon() const { return m_icon; }
    void setIcon(const QString &icon);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The size the value is drawn at in a card of this width.
    int valuePixelSize(int cardWidth) const;
    // Whether the value or the caption is cut short at the card's width.
    bool isCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Metrics
    {
        const char *objectName;
        int padding;
        int spacing;
        int iconSize;
        int valueSize;
        QFont::Weight valueWeight;
        // The smallest share of its size the value shrinks to before it is
        // cut; 1 cuts it at once.
        qreal minimumValueScale;
    };
    static const Metrics &metrics(Size size);

    QFont valueFont(int pixelSize) const;
    void refreshAccessibleName();
    void refreshToolTip();

    const Metrics &m_metrics;
    QString m_title;
    QString m_value;
    QString m_icon;
    QColor m_color;
};

} // namespace qm

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QTextLayout;

namespace qm {

// One statistic on a small dark card with a hairline edge: the symbol in its
// colour on the leading edge, the value under it in white on one line, and
// the caption at 12 in the secondary text colour. Texts arrive already
// looked up and are drawn as plain text. Cards sharing a row keep equal
// widths whatever their texts: a caption too wide for its card wraps onto
// more lines (the card grows to hold them, and the cards of a row take the
// tallest one's height), while a value too wide is cut with an ellipsis and
// the card's tooltip then tells it whole. Two sizes:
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
    // Whether the value is cut short at the card's width.
    bool isCut() const;
    // How many lines the caption takes in a card of this width.
    int captionLineCount(int cardWidth) const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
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
    // The caption laid out in lines as wide as a card of this width leaves
    // it, at the layout's origin; returns the lines' height.
    int layOutCaption(QTextLayout &layout, int cardWidth) const;
    // The card's height without the caption's lines.
    int heightAboveCaption() const;
    void refreshAccessibleName();
    void refreshToolTip();

    const Metrics &m_metrics;
    QString m_title;
    QString m_value;
    QString m_icon;
    QColor m_color;
};

} // namespace qm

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
// widths whatever their texts: a text too wide for its card wraps onto more
// lines (the card grows to hold them, and the cards of a row take the
// tallest one's height). Two sizes:
// - regular, the dashboard's and the screen-time tab's figures: the symbol
//   at 14 and the value at 22 light, both texts wrapping;
// - compact, the streak tab's: the symbol at 16 and the value at 17 medium
//   on one line, shrinking to 70 % of its size before it is cut with an
//   ellipsis; the card's tooltip then tells it whole.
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
    // How many lines the caption and the value take in a card of this width.
    int captionLineCount(int cardWidth) const;
    int valueLineCount(int cardWidth) const;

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
        // The smallest share of its size a one-line value shrinks to before
        // it is cut.
        qreal minimumValueScale;
        // The value wraps as the caption does instead of keeping one line.
        bool valueWraps;
    };
    static const Metrics &metrics(Size size);

    QFont valueFont(int pixelSize) const;
    // The caption or the value laid out in lines as wide as a card of this
    // width leaves them, at the layout's origin; returns the lines' height.
    int layOutCaption(QTextLayout &layout, int cardWidth) const;
    int layOutValue(QTextLayout &layout, int cardWidth) const;
    // The width a card of this width leaves its texts.
    int roomIn(int cardWidth) const;
    // The value's height in a card of this width.
    int valueHeight(int cardWidth) const;
    // The card's height without its texts' lines.
    int heightBesideTexts() const;
    void refreshAccessibleName();
    void refreshToolTip();

    const Metrics &m_metrics;
    QString m_title;
    QString m_value;
    QString m_icon;
    QColor m_color;
};

} // namespace qm

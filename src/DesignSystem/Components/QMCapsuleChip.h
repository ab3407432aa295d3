#pragma once

#include <QAbstractButton>
#include <QColor>

namespace qm {

// One choice drawn as a capsule: an optional symbol and a one-line title on a
// fill, both coloured by whether the chip is checked. Chips serve as mode
// switches, tabs and the duration, cooldown and type choices; several of
// them in an exclusive QButtonGroup (or with autoExclusive) make one choice.
// A chip is checkable: a click or Space checks it and emits toggled and
// clicked. With setCheckable(false) and no focus it is a plain status label.
class QMCapsuleChip : public QAbstractButton
{
    Q_OBJECT
public:
    // The fill and the ink (title and symbol) of a checked and an unchecked chip.
    struct Colors
    {
        QColor checkedFill;
        QColor checkedInk;
        QColor fill;
        QColor ink;
        bool operator==(const Colors &) const = default;
    };
    // Accent fill and white text when checked; glass and secondary text
    // otherwise (hour and duration chips).
    static Colors accentSolid();
    // Faint accent fill and accent ink when checked; glass and white
    // otherwise (mode switches and tabs).
    static Colors accentTint();
    // White fill and black text when checked; glass and white otherwise
    // (schedule type pills).
    static Colors whiteSolid();
    // color at 0.15 behind color, checked or not (status chips).
    static Colors status(const QColor &color);

    // title is shown as given (callers pass translated text) in the medium
    // weight at fontSize; symbol, when not empty, is a symbol name drawn
    // before it at the same size, 6 apart.
    explicit QMCapsuleChip(const QString &title, const QString &symbol = {}, const Colors &colors = accentSolid(),
                           int fontSize = 13, QWidget *parent = nullptr);

    QString title() const { return text(); }
    void setTitle(const QString &title);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    Colors colors() const { return m_colors; }
    void setColors(const Colors &colors);
    int fontSize() const { return m_fontSize; }
    void setFontSize(int size);
    // Free space around the label: 14 left and right, 8 above and below
    // unless set.
    QMargins padding() const { return m_padding; }
    void setPadding(int horizontal, int vertical);
    // True stretches the chip over the width its layout offers, the label
    // centred in it.
    bool isFullWidth() const { return m_fullWidth; }
    void setFullWidth(bool fullWidth);
    // The smallest fraction of fontSize a title too wide for the chip
    // shrinks to before it is cut short; 1 (the default) never shrinks.
    qreal minimumScaleFactor() const { return m_minimumScale; }
    // The corners' radius; below zero (the default) half the height, a capsule.
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    void setMinimumScaleFactor(qreal factor);

    // The font size the title is drawn at in width: fontSize while it fits,
    // else the largest size down to the minimum scale at which it fits, else
    // that smallest size (and the title is cut short).
    int fittedFontSize(int width) const;
    // True while the chip is too narrow for its whole title even at the
    // smallest size, so that the title is drawn cut short.
    bool isTitleCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int labelWidth(const QFont &font) const;

    QString m_symbol;
    Colors m_colors;
    int m_fontSize;
    QMargins m_padding{14, 8, 14, 8};
    bool m_fullWidth = false;
    qreal m_minimumScale = 1;
    qreal m_cornerRadius = -1;
};

} // namespace qm

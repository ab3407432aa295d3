#pragma once

#include <QAbstractButton>

class QPainter;

namespace qm {

// What the theme's text buttons share: one line of title in the button font,
// an optional symbol before it, both centred; a natural size from the title
// and the padding; optionally stretched over the layout's width; clicks count
// only inside the rounded shape. Subclasses paint the background and choose
// the colour of the title. The button takes Tab focus and shows a focus ring
// when reached by the keyboard; Return or Space presses it while it holds
// the focus; its title is its accessible name, so a button
// with a symbol and no title must be named by its caller (setAccessibleName
// with the translated text of its key): a symbol says nothing when read aloud.
class QMTitledButton : public QAbstractButton
{
    Q_OBJECT
public:
    QString title() const { return text(); }
    void setTitle(const QString &title);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    // True stretches the button over the width its layout offers.
    bool isFullWidth() const { return m_fullWidth; }
    void setFullWidth(bool fullWidth);

    // True shows only the symbol, in a round button as wide as it is high,
    // with the title as its tooltip (and still its accessible name): where a
    // row has no room for the titles. Without a symbol the title stays.
    bool isSymbolOnly() const { return m_symbolOnly && !m_symbol.isEmpty(); }
    void setSymbolOnly(bool symbolOnly);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The natural size with the title shown, whether or not it is.
    QSize titledSizeHint() const;

    // True while the button is too narrow for its whole title, which is then
    // drawn cut short (never while only its symbol shows).
    bool isTitleCut() const;

protected:
    // title is shown as given (callers pass translated text); symbol, when
    // not empty, is a symbol name drawn before it. horizontalPadding is kept
    // free on both sides of the label; the label is at least
    // minimumLabelHeight high.
    QMTitledButton(const QString &title, const QString &symbol, bool isFullWidth, int horizontalPadding,
                   int minimumLabelHeight, QWidget *parent);

    // The radius of the button's rounded corners at its current size.
    virtual qreal cornerRadius() const = 0;

    // The symbol and the title in ink, centred; a title too long for the
    // width is cut short rather than wrapped.
    void paintLabel(QPainter &p, const QColor &ink) const;

    // Only the button's shape reacts to clicks, not the corners outside it.
    bool hitButton(const QPoint &pos) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_symbol;
    bool m_fullWidth = false;
    bool m_symbolOnly = false;
    int m_horizontalPadding;
    int m_minimumLabelHeight;
};

} // namespace qm

/*
 * Base for the theme's text buttons: it measures, lays out and paints a symbol-and-title label,
 * and it filters clicks and the Return key. sizeHint comes from titledSizeHint, or from a square
 * of its height while only the symbol shows. paintLabel repeats the width arithmetic of isTitleCut
 * to decide whether to elide. Subclasses paint their own background, call paintLabel and supply
 * cornerRadius, which hitButton uses. Setters that change the label call updateGeometry so layouts
 * ask for the size again.
 */
#include "DesignSystem/Components/QMTitledButton.h"

#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qm {

namespace {
// Added above and below the label, so the height is the label height plus 28.
constexpr int kPadY = 14;
constexpr int kIconSize = 14;
constexpr int kSpacing = 8;

// The title's width rounded up, so the natural size never cuts it short.
int titleWidth(const QFont &font, const QString &title)
{
    // An advance of 57.3 becomes 58.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(title)));
}

} // namespace

QMTitledButton::QMTitledButton(const QString &title, const QString &symbol, bool isFullWidth, int horizontalPadding,
                               int minimumLabelHeight, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_horizontalPadding(horizontalPadding)
    , m_minimumLabelHeight(minimumLabelHeight)
{
    setText(title);
    setFont(SystemFont::font(16, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    // Maximum keeps a non-stretched button no wider than its sizeHint; Expanding lets it take the
    // spare width.
    setFullWidth(isFullWidth);
}

void QMTitledButton::setTitle(const QString &title)
{
    setText(title);
    // Follows the raw flag, so the tooltip keeps up with the title whenever symbol-only was asked
    // for.
    if (m_symbolOnly)
        setToolTip(title);
    updateGeometry();
}

void QMTitledButton::setSymbolOnly(bool symbolOnly)
{
    // Setting the same mode again costs no relayout or repaint.
    if (symbolOnly == m_symbolOnly)
        return;
    m_symbolOnly = symbolOnly;
    setToolTip(symbolOnly ? text() : QString());
    updateGeometry();
    update();
}

void QMTitledButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

void QMTitledButton::setFullWidth(bool fullWidth)
{
    m_fullWidth = fullWidth;
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    updateGeometry();
}

QSize QMTitledButton::sizeHint() const
{
    const QSize titled = titledSizeHint();
    if (isSymbolOnly())
        return QSize(titled.height(), titled.height());
    return titled;
}

QSize QMTitledButton::titledSizeHint() const
{
    const QFontMetrics fm(font());
    int w = titleWidth(font(), text());
    // The label is as high as the font, minimumLabelHeight or the icon, whichever is greatest; a
    // symbol adds 22 to the width (icon 14 plus spacing 8).
    int h = std::max(fm.height(), m_minimumLabelHeight);
    if (!m_symbol.isEmpty()) {
        w += kIconSize + kSpacing;
        h = std::max(h, kIconSize);
    }
    // A title 58 wide with a symbol and padding 20 gives a width of 58 + 22 + 40 = 120.
    return QSize(w + 2 * m_horizontalPadding, h + 2 * kPadY);
}

QSize QMTitledButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // A layout may squeeze the button down to the padding plus one icon width; the title is then
    // elided. A symbol-only square smaller than that keeps its own width.
    return QSize(std::min(hint.width(), 2 * m_horizontalPadding + kIconSize), hint.height());
}

bool QMTitledButton::isTitleCut() const
{
    if (isSymbolOnly())
        return false;
    const int symbolWidth = m_symbol.isEmpty() ? 0 : kIconSize + kSpacing;
    // The room left for the title after both paddings and any symbol, the same sum paintLabel
    // uses.
    return titleWidth(font(), text()) > width() - 2 * m_horizontalPadding - symbolWidth;
}

void QMTitledButton::paintLabel(QPainter &p, const QColor &ink) const
{
    const QRectF r = rect();
    if (isSymbolOnly()) {
        SystemSymbol::paint(
            p, QRectF(r.center().x() - kIconSize / 2.0, r.center().y() - kIconSize / 2.0, kIconSize, kIconSize),
            m_symbol, ink);
        return;
    }
    const QFontMetrics fm(font());
    const int symbolWidth = m_symbol.isEmpty() ? 0 : kIconSize + kSpacing;
    const int available = width() - 2 * m_horizontalPadding - symbolWidth;
    // Only a cut title is elided, and the width is held at 0 or more for a button narrower than
    // its paddings.
    const QString title = !isTitleCut() ? text() : fm.elidedText(text(), Qt::ElideRight, std::max(0, available));
    const int textWidth = titleWidth(font(), title);
    // The symbol and the title are centred together as one block.
    qreal x = r.center().x() - (textWidth + symbolWidth) / 2.0;
    if (!m_symbol.isEmpty()) {
        SystemSymbol::paint(p, QRectF(x, r.center().y() - kIconSize / 2.0, kIconSize, kIconSize), m_symbol, ink);
        x += kIconSize + kSpacing;
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(x, r.top(), textWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}

void QMTitledButton::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    QAbstractButton::mousePressEvent(event);
}

void QMTitledButton::keyPressEvent(QKeyEvent *event)
{
    // Return presses the focused button, as in any dialog, whatever window
    // it is in: the user who tabbed to it means it. A button that holds an
    // on/off choice leaves Return to the window, which goes on with it.
    const bool returnKey = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & ~Qt::KeypadModifier);
    if (returnKey && !isCheckable()) {
        click();
        // Accepting stops the key from travelling on to the parent window.
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool QMTitledButton::hitButton(const QPoint &pos) const
{
    QPainterPath shape;
    const qreal radius = cornerRadius();
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    // A point in a corner outside the rounded rectangle misses, so the click is not taken.
    return shape.contains(QPointF(pos));
}

} // namespace qm

/*
 * Builds a clickable card for one choice: a symbol, a title over a wrapped description, and a
 * round selection mark, all laid out in one row. The labels let mouse events pass through, so
 * every click lands on the button itself. setSelected keeps the only state that changes; it
 * recolours the two symbol pixmaps through paintMarks and repaints, and paintEvent draws the fill
 * and, when selected, the border from that same flag. The constructor must create m_icon and
 * m_mark before it calls paintMarks, which draws into both.
 */
#include "Views/SettingsTabs/PolicyCard.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Components/ControlPainter.h"
#include "DesignSystem/Symbols/SystemSymbol.h"
#include "DesignSystem/Typography/PlainLabel.h"
#include "DesignSystem/Typography/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qm {

namespace {
// One radius for the fill, for the inset border (less half a pixel) and for the focus ring, so all
// three corners line up.
constexpr qreal kRadius = 10;
} // namespace

PolicyCard::PolicyCard(const QString &symbol, const QString &title, const QString &description, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets both Tab and a click focus the card, which paintEvent then marks with its
    // focus ring.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    m_icon = new QLabel;
    m_icon->setFixedWidth(24);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = plainLabel({}, SystemFont::font(14, QFont::Medium), Qt::white, "title");
    m_description = wrappedPlainLabel({}, SystemFont::font(11), Color::qmTextSecondary(), Qt::AlignLeft, "description");
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    row->addLayout(texts, 1);

    m_mark = new QLabel;
    m_mark->setFixedSize(20, 20);
    m_mark->setAlignment(Qt::AlignCenter);
    row->addWidget(m_mark);

    // The labels only show; the card takes every click.
    for (QLabel *label : {m_icon, m_title, m_description, m_mark})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Runs only after every label exists. m_selected starts false, so a new card shows muted ink
    // and an empty circle until setSelected(true).
    setTexts(title, description);
    paintMarks();
}

void PolicyCard::setTexts(const QString &title, const QString &description)
{
    m_title->setText(title);
    m_description->setText(description);
    // The title and description are also set on the button itself, because it is the focus target
    // while the labels only display text.
    setAccessibleName(title);
    setAccessibleDescription(description);
}

void PolicyCard::setSelected(bool selected)
{
    // A repeated value returns early, so no pixmaps are rebuilt and nothing is repainted.
    if (selected == m_selected)
        return;
    m_selected = selected;
    paintMarks();
    // paintMarks changes only the label pixmaps; update() is still needed to repaint the
    // background and border, which paintEvent draws from m_selected.
    update();
}

void PolicyCard::paintMarks()
{
    const QColor ink = m_selected ? Color::qmAccent() : Color::qmTextMuted();
    // The symbol is rendered at 16 px inside the 24-wide label, and the mark at 18 px inside its
    // 20 by 20 box, both in the same ink and at the card's device pixel ratio.
    m_icon->setPixmap(SystemSymbol::pixmap(m_symbol, 16, ink, devicePixelRatioF()));
    m_mark->setPixmap(SystemSymbol::pixmap(
        m_selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 18, ink, devicePixelRatioF()));
}

void PolicyCard::mousePressEvent(QMouseEvent *event)
{
    ControlPainter::pointerPressed(this);
    // The base handler still runs, so pressing and clicking work as for any QAbstractButton.
    QAbstractButton::mousePressEvent(event);
}

void PolicyCard::paintEvent(QPaintEvent *)
{
    ControlPainter p(this);
    const QRectF shape = QRectF(rect());
    p.setPen(Qt::NoPen);
    // When selected the fill is the accent at 8% opacity; otherwise it is the glass colour.
    p.setBrush(m_selected ? Color::withOpacity(Color::qmAccent(), 0.08) : Color::qmGlass());
    p.drawRoundedRect(shape, kRadius, kRadius);
    if (m_selected) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Color::withOpacity(Color::qmAccent(), 0.3), 1));
        // The 1 px pen is inset by half a pixel so that it falls fully inside the rect, and the
        // radius shrinks by the same amount so the border stays concentric with the fill.
        p.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    }
    // The ring is drawn last, on the outer shape, so the fill does not cover it.
    p.drawFocusRing(shape, kRadius);
}

} // namespace qm

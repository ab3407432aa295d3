/*
 * Measures and paints with one QTextDocument held in the widget. setText rebuilds the document
 * through layOut and asks the layout to measure again. sizeHint and paintEvent each set the
 * document's text width before reading it, so the same document serves both measuring and drawing.
 * The document is mutable because even const size queries change its width.
 */
#include "Views/AppGate/ParagraphLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>

#include <cmath>

namespace qm {

ParagraphLabel::ParagraphLabel(const QString &text, const QFont &font, const QColor &color, qreal lineSpacing,
                               QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_lineSpacing(lineSpacing)
{
    setFont(font);
    m_document.setDocumentMargin(0);
    // A fixed vertical policy keeps the height at what sizeHint computes for the chosen width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}

void ParagraphLabel::setText(const QString &text)
{
    m_text = text;
    layOut();
    updateGeometry();
    update();
}

void ParagraphLabel::layOut()
{
    m_document.setDefaultFont(font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    m_document.setDefaultTextOption(option);
    // Sets the text as plain text, so markup characters are shown as typed.
    m_document.setPlainText(m_text);
    QTextCursor cursor(&m_document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    // LineDistanceHeight adds m_lineSpacing pixels between lines.
    format.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(format);
}

int ParagraphLabel::heightAt(int width) const
{
    m_document.setTextWidth(width);
    return int(std::ceil(m_document.size().height()));
}

QSize ParagraphLabel::sizeHint() const
{
    // As wide as the text wants, within what the layout allows.
    m_document.setTextWidth(-1);
    // A text width of −1 turns wrapping off, so idealWidth is the one-line width. A 500-unit line
    // under a 340 maximum wraps at 340, and the height is measured at 340.
    const int natural = int(std::ceil(m_document.idealWidth()));
    const int width = std::min(natural, maximumWidth());
    return QSize(width, heightAt(width));
}

QSize ParagraphLabel::minimumSizeHint() const
{
    // The minimum equals the hint, so a layout cannot squeeze the paragraph narrower and cut off
    // its wrapped lines.
    return sizeHint();
}

void ParagraphLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Wraps at the width actually given, which can differ from the hint.
    m_document.setTextWidth(width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_color);
    m_document.documentLayout()->draw(&p, context);
}

} // namespace qm

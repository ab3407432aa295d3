#pragma once

#include <QColor>
#include <QTextDocument>
#include <QWidget>

namespace qm {

// A centred paragraph of plain text with extra space between its lines,
// as wide as the text wants up to its maximum width and as tall as the lines
// wrapped at that width. The text is never read as markup, and an empty text
// still takes one line.
class ParagraphLabel : public QWidget
{
    Q_OBJECT
public:
    ParagraphLabel(const QString &text, const QFont &font, const QColor &color, qreal lineSpacing,
                   QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void layOut();
    int heightAt(int width) const;

    QString m_text;
    QColor m_color;
    qreal m_lineSpacing;
    mutable QTextDocument m_document;
};

} // namespace qm

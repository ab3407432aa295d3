#pragma once

#include "Views/Kit/ChoiceButton.h"

namespace qm {

// One category of a rule sheet's grid: its glyph over its name on a rounded
// glass cell; the chosen one in the accent with a thin border. What the
// glyph is (an emoji, a symbol) and the cell's spacing are the kind's own.
class GlyphCell : public ChoiceButton
{
    Q_OBJECT
public:
    QSize sizeHint() const override;

protected:
    // The room above and below the glyph and name, between them, and the
    // radius of the cell's corners.
    struct Frame
    {
        int paddingY;
        int spacing;
        qreal radius;
    };

    GlyphCell(const QString &label, Frame frame, QWidget *parent = nullptr);

    // The name's font.
    static QFont labelFont();

    // The glyph line's height and the width the cell asks for.
    virtual int glyphHeight() const = 0;
    virtual int preferredWidth() const = 0;
    // Draws the glyph in ink on its line, which spans the cell's width.
    virtual void paintGlyph(QPainter &p, const QRect &line, const QColor &ink) const = 0;

    void paintEvent(QPaintEvent *event) override;

private:
    Frame m_frame;
};

} // namespace qm

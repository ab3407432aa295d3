#pragma once

#include "Views/Kit/GlyphCell.h"

namespace qm {

// One category of the rule editor's grid: its emoji over its name, wide
// enough for the whole name.
class CategoryCell : public GlyphCell
{
    Q_OBJECT
public:
    CategoryCell(const QString &emoji, const QString &label, QWidget *parent = nullptr);

protected:
    int glyphHeight() const override;
    int preferredWidth() const override;
    void paintGlyph(QPainter &p, const QRect &line, const QColor &ink) const override;

private:
    QString m_emoji;
};

} // namespace qm

#pragma once

#include "Views/Kit/GlyphCell.h"

namespace qm {

// One category of the guardian rule sheet's grid: its symbol over its name.
class SymbolCategoryCell : public GlyphCell
{
    Q_OBJECT
public:
    SymbolCategoryCell(const QString &symbol, const QString &label, QWidget *parent = nullptr);

protected:
    int glyphHeight() const override;
    int preferredWidth() const override;
    void paintGlyph(QPainter &p, const QRect &line, const QColor &ink) const override;

private:
    QString m_symbol;
};

} // namespace qm
